"""A portal that cannot be reached, as the Linux and the Wine harness both
drive it: the game page is asked for again, further and further apart, until
the portal answers; F5 asks at once; a page the portal sends with an error
status is an answer, not a failure. Each harness checks on screen what its
own platform shows."""
import time

from harness import GAME_PATH, REMINDER_TITLE, wait_for
from portal_switch import PortalSwitch, server_error


class PortalDownScenarios(PortalSwitch):
    """Mixed into a harness's session. It supplies reach_main_window() -> the
    main window with the reminder dismissed, and refused_main_window() -> (the
    main window, the RefusingPortal that the program's requests meet).
    It may check the screen in check_while_down(main), check_game_shows(main) and
    check_error_page_shows(main), and give the main window the keyboard in
    keys_to(main)."""

    # How long the first two retries may take to come: Wine answers more slowly.
    RETRY_TIMEOUT = 15

    def check_while_down(self, main):
        pass

    def check_game_shows(self, main):
        pass

    def check_error_page_shows(self, main):
        pass

    def keys_to(self, main):
        pass

    def test_a_portal_down_at_launch_is_asked_again_until_it_answers(self):
        self.portal_goes_away()
        main = self.reach_main_window()
        self.check_while_down(main)

        self.portal_comes_back()
        self.wait_for_request(GAME_PATH, timeout=70)
        self.check_game_shows(main)
        self.assertIsNone(self.app.poll())
        self.assertFalse((w := self.window_named(REMINDER_TITLE)) and w.viewable,
                         "the reminder box is not shown again")

    def test_retries_come_further_apart_and_f5_asks_at_once(self):
        main, refusing = self.refused_main_window()
        # Retries come 2, 6 and 14 s after the first refusal.
        wait_for(lambda: len(refusing.requests) >= 3, timeout=self.RETRY_TIMEOUT, message="two retries")
        gaps = [round(b - a) for a, b in zip(refusing.requests, refusing.requests[1:])]
        self.assertEqual(gaps[:2], [2, 4], refusing.requests)

        self.keys_to(main)
        pressed = time.monotonic()
        self.press("F5")
        # The next retry is 8 s away: a request within 2 s is F5's, off the schedule.
        wait_for(lambda: refusing.requests[-1] > pressed, timeout=2, message="F5's request")
        time.sleep(max(0.0, refusing.requests[0] + 18 - time.monotonic()))
        # In 18 s: the first request, retries 2 and 6 s later, F5's and its
        # retries 2 and 6 s later.
        self.assertLessEqual(len(refusing.requests), 6, refusing.requests)

        refusing.close()
        self.portal_comes_back()
        self.wait_for_request(GAME_PATH, timeout=70)
        self.check_game_shows(main)

    def test_a_page_the_portal_sends_with_an_error_status_is_not_retried(self):
        self.portal.routes[GAME_PATH] = server_error
        main = self.reach_main_window()
        self.wait_for_request(GAME_PATH)
        self.check_error_page_shows(main)
        time.sleep(5)
        self.assertEqual(self.portal.count(GAME_PATH), 1, "an answer is not retried")
