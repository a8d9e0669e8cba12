"""The whole journey under Wine: launch, staged loading, hand-over, game page."""
import time
import unittest

from harness import GAME_PATH, REMINDER_TITLE, close_enough
from journey_scenarios import JourneyScenarios
from wine_session import WineSession, skin_title_colours, wait_for

GAME_VIEW_SKIN = 4


class JourneyTest(JourneyScenarios, WineSession):
    COLLAPSE_TIMEOUT = 3

    def check_main_window(self, main):
        self.assertEqual((main.x, main.y), (50, 50))
        self.assertTitleBarInSkin(main, GAME_VIEW_SKIN)

    def close_strip(self, strip):
        self.close_program_window("loading")

    def close_main(self, main):
        self.close_program_window("main")

    def press_in_loading(self, loading, key):
        self.press(key)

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


if __name__ == "__main__":
    unittest.main()
