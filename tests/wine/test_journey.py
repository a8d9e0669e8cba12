"""The whole journey under Wine: launch, staged loading, hand-over, game page."""
import time
import unittest

from harness import GAME_PATH, MAIN_CAPTION, REMINDER_TITLE, close_enough
from wine_session import WineSession, skin_title_colours, wait_for

GAME_VIEW_SKIN = 4


class JourneyTest(WineSession):
    def launch(self):
        self.start_program()
        loading = self.loading_window(timeout=40)
        self.click_at(loading.x + 216 + 64, loading.y + 64 + 16)
        return loading

    def reach_game(self):
        loading = self.launch()
        clicked = time.monotonic()
        main = wait_for(lambda: (w := self.main_window()) and w.viewable and w, timeout=40,
                        message="the main window")
        return loading, main, time.monotonic() - clicked

    def reminder(self):
        return wait_for(lambda: (w := self.window_named(REMINDER_TITLE)) and w.viewable and w,
                        message="the reminder box")

    def dismiss_reminder(self):
        self.reminder()
        self.press("Return")
        wait_for(lambda: not (w := self.window_named(REMINDER_TITLE)) or not w.viewable,
                 message="the reminder box to close")

    def test_the_click_collapses_the_loading_window_at_once_in_place(self):
        loading = self.launch()
        strip = wait_for(lambda: (w := self.loading_window()) and w.height == 56 and w, timeout=3,
                         message="the collapsed strip")
        self.assertEqual((strip.x, strip.y, strip.width), (loading.x, loading.y, 545))
        self.assertFalse(self.main_window().viewable)

    def test_after_six_seconds_the_game_shows_in_the_skinned_main_window_with_the_reminder(self):
        _, main, elapsed = self.reach_game()
        self.assertGreater(elapsed, 5.5)
        self.assertLess(elapsed, 15)
        self.assertEqual((main.x, main.y, main.width, main.height), (50, 50, 987, 585))
        self.assertEqual(main.name, MAIN_CAPTION)
        wait_for(lambda: not any(w.name == "" for w in self.viewable()), timeout=5,
                 message="the loading window to go")
        self.reminder()
        self.wait_for_request(GAME_PATH)
        self.dismiss_reminder()
        self.assertIsNone(self.app.poll())
        self.assertTitleBarInSkin(main, GAME_VIEW_SKIN)

    def assertTitleBarInSkin(self, main, number):
        """The lower title bar rows, below the glass sheen, run into the skin's bottom stop."""
        bottom = skin_title_colours(number)[-1]
        column = main.x + main.width // 3

        def found():
            shot = self.screenshot("/tmp/quorvane-wine-title.png")
            return any(close_enough(self.pixel(shot, column, y), bottom, tolerance=10)
                       for y in range(main.y, main.y + 40))
        wait_for(found, timeout=5, message=f"skin {number}'s title colour {bottom}")

    def test_f5_with_the_program_focused_brings_the_game_page_again(self):
        _, main, _ = self.reach_game()
        self.dismiss_reminder()
        self.wait_for_request(GAME_PATH)
        self.focus(main)
        self.press("F5")
        self.wait_for_request(GAME_PATH, count=2)

    def test_the_title_bar_close_button_ends_the_program_with_exit_code_zero(self):
        _, main, _ = self.reach_game()
        self.dismiss_reminder()
        # The skin draws the button where the system hit-tests it: at the
        # right end of the bar.
        self.click_at(main.x + main.width - 13, main.y + 12)
        self.assertEqual(self.exit_code(), 0)

    def test_closing_the_main_window_while_the_reminder_is_open_ends_the_program(self):
        self.reach_game()
        self.reminder()
        self.close_program_window("main")
        self.assertEqual(self.exit_code(), 0)

    def test_closing_the_strip_during_loading_ends_the_program(self):
        self.launch()
        wait_for(lambda: (w := self.loading_window()) and w.height == 56 and w, timeout=3,
                 message="the collapsed strip")
        time.sleep(1)
        self.close_program_window("loading")
        self.assertEqual(self.exit_code(), 0)
        self.assertEqual(self.portal.count(GAME_PATH), 0)

    def test_a_second_activation_from_the_keyboard_during_loading_changes_nothing(self):
        self.launch()
        wait_for(lambda: (w := self.loading_window()) and w.height == 56 and w, timeout=3,
                 message="the collapsed strip")
        self.press("space")
        self.press("Return")
        wait_for(lambda: (w := self.main_window()) and w.viewable, timeout=40,
                 message="the main window")
        self.dismiss_reminder()
        time.sleep(7)
        self.assertIsNone(self.app.poll())
        self.assertEqual(self.portal.count(GAME_PATH), 1)
        self.assertFalse([w for w in self.toplevels() if w.name == REMINDER_TITLE and w.viewable])


if __name__ == "__main__":
    unittest.main()
