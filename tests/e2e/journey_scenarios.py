"""The journey's scenarios that the Linux and the Wine harness both drive:
the same steps and checks, each harness supplying how it launches, finds and
closes the program's windows, and what only its own platform shows."""
import time

from harness import GAME_PATH, MAIN_CAPTION, REMINDER_TITLE, wait_for

COLLAPSED_HEIGHT = 56
MAIN_SIZE = (987, 585)


class JourneyScenarios:
    """Mixed into a harness's session. It supplies launch() -> loading window,
    reach_game() -> (loading, main, seconds from click to main window),
    reminder(), dismiss_reminder(), close_strip(strip), close_main(main),
    press_in_loading(loading, key), and may check more of the main window,
    once the reminder is gone, in check_main_window(main)."""

    # How long the collapse may take to show: Wine answers more slowly.
    COLLAPSE_TIMEOUT = 2

    def check_main_window(self, main):
        pass

    def collapsed_strip(self):
        return wait_for(lambda: (w := self.loading_window()) and w.height == COLLAPSED_HEIGHT and w,
                        timeout=self.COLLAPSE_TIMEOUT, message="the collapsed strip")

    def test_the_click_collapses_the_loading_window_at_once_in_place(self):
        loading = self.launch()
        strip = self.collapsed_strip()
        self.assertEqual((strip.x, strip.y, strip.width), (loading.x, loading.y, 545))
        self.assertFalse(self.main_window().viewable)

    def test_after_six_seconds_the_game_shows_in_the_main_window_with_the_reminder(self):
        _, main, elapsed = self.reach_game()
        self.assertGreater(elapsed, 5.5)
        self.assertLess(elapsed, 15)
        self.assertEqual((main.width, main.height), MAIN_SIZE)
        self.assertEqual(main.name, MAIN_CAPTION)
        wait_for(lambda: not any(w.name == "" for w in self.viewable()), timeout=5,
                 message="the loading window to go")
        self.reminder()
        self.wait_for_request(GAME_PATH)
        self.dismiss_reminder()
        self.assertIsNone(self.app.poll())
        self.check_main_window(main)

    def test_closing_the_main_window_while_the_reminder_is_open_ends_the_program(self):
        _, main, _ = self.reach_game()
        self.reminder()
        self.close_main(main)
        self.assertEqual(self.exit_code(), 0)

    def test_closing_the_strip_during_loading_ends_the_program(self):
        self.launch()
        strip = self.collapsed_strip()
        time.sleep(1)
        self.close_strip(strip)
        self.assertEqual(self.exit_code(), 0)
        self.assertEqual(self.portal.count(GAME_PATH), 0)

    def test_a_second_activation_from_the_keyboard_during_loading_changes_nothing(self):
        loading = self.launch()
        self.collapsed_strip()
        self.press_in_loading(loading, "space")
        self.press_in_loading(loading, "Return")
        wait_for(lambda: (w := self.main_window()) and w.viewable, timeout=40, message="the main window")
        self.dismiss_reminder()
        time.sleep(7)
        self.assertIsNone(self.app.poll())
        self.assertEqual(self.portal.count(GAME_PATH), 1)
        self.assertFalse([w for w in self.toplevels() if w.name == REMINDER_TITLE and w.viewable])
