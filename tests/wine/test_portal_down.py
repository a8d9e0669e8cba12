"""A portal that cannot be reached, under Wine: the browser control's failed
navigation brings retries that come further apart, the game page returns by
itself once the portal answers, F5 asks at once, and a portal's error page is
an answer, not a failure.

Wine's browser control draws no HTML here (the suite runs it without its
HTML engine), so the program's page itself is checked on Linux only."""
import time
import unittest

from harness import GAME_PATH, REMINDER_TITLE
from portal_switch import PortalSwitch, server_error
from wine_session import WineSession, wait_for


class PortalDownTest(PortalSwitch, WineSession):
    def test_a_portal_down_at_launch_is_asked_again_until_it_answers(self):
        self.portal_goes_away()
        self.reach_main_window()
        time.sleep(3)
        self.portal_comes_back()
        self.wait_for_request(GAME_PATH, timeout=70)
        self.assertIsNone(self.app.poll())
        self.assertFalse((w := self.window_named(REMINDER_TITLE)) and w.viewable,
                         "the reminder box is not shown again")

    def test_retries_come_further_apart_and_f5_asks_at_once(self):
        refusing = self.refusing_portal()
        main = self.reach_main_window()
        wait_for(lambda: len(refusing.requests) >= 3, timeout=30, message="two retries")
        gaps = [round(b - a) for a, b in zip(refusing.requests, refusing.requests[1:])]
        self.assertEqual(gaps[:2], [2, 4], refusing.requests)

        self.focus(main)
        pressed = time.monotonic()
        self.press("F5")
        # The next retry is 8 s away: a request within 2 s is F5's.
        wait_for(lambda: refusing.requests[-1] > pressed, timeout=2, message="F5's request")
        time.sleep(max(0.0, refusing.requests[0] + 18 - time.monotonic()))
        self.assertLessEqual(len(refusing.requests), 6, refusing.requests)

        refusing.close()
        self.portal_comes_back()
        self.wait_for_request(GAME_PATH, timeout=70)

    def test_a_page_the_portal_sends_with_an_error_status_is_not_retried(self):
        self.portal.routes[GAME_PATH] = server_error
        self.reach_main_window()
        self.wait_for_request(GAME_PATH)
        time.sleep(5)
        self.assertEqual(self.portal.count(GAME_PATH), 1, "an answer is not retried")


if __name__ == "__main__":
    unittest.main()
