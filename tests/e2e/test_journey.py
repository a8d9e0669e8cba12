"""The whole journey: launch, staged loading, hand-over, the game page."""
import time
import unittest

from harness import GAME_PATH, REMINDER_TITLE, Session, close_enough, wait_for
from journey_scenarios import JourneyScenarios
import themes

GREEN = (0, 255, 0)


class JourneyTest(JourneyScenarios, Session):
    def launch(self):
        self.start_program()
        loading = self.loading_window()
        self.click_at(loading.x + 216 + 64, loading.y + 64 + 16)
        return loading

    def reach_game(self):
        loading = self.launch()
        clicked = time.monotonic()
        main = wait_for(lambda: (w := self.main_window()) and w.viewable and w, timeout=30,
                        message="the main window")
        return loading, main, time.monotonic() - clicked

    def reminder(self):
        return wait_for(lambda: (w := self.window_named(REMINDER_TITLE)) and w.viewable and w,
                        message="the reminder box")

    def close_strip(self, strip):
        self.close_window(strip.id)

    def close_main(self, main):
        self.close_window(main.id)

    def press_in_loading(self, loading, key):
        self.press(key, window=loading.id)

    def dismiss_reminder(self):
        box = wait_for(lambda: self.window_named(REMINDER_TITLE), message="the reminder box")
        self.xdotool("windowfocus", "--sync", box.id)
        self.press("Return")
        wait_for(lambda: not (w := self.window_named(REMINDER_TITLE)) or not w.viewable,
                 message="the reminder box to close")

    def test_the_page_shows_from_its_forty_ninth_column_and_fifty_seventh_row(self):
        _, main, _ = self.reach_game()
        self.dismiss_reminder()
        self.wait_for_request(GAME_PATH)
        green, red = GREEN, (255, 0, 0)
        column = main.x + 100
        top = self.client_top(main)
        shot = self.screenshot("/tmp/quorvane-e2e-game.png")
        rows = [y for y in range(main.y, main.y + main.height) if self.pixel(shot, column, y) == green]
        columns = [x for x in range(main.x, main.x + main.width) if self.pixel(shot, x, top + 50) == green]
        self.assertEqual((rows[0], rows[-1]), (top, top + 99))
        self.assertEqual((columns[0], columns[-1]), (main.x, main.x + 199))
        self.assertNotEqual(self.pixel(shot, column, top - 1), green)  # the title bar is right above
        window_pixels = [self.pixel(shot, x, y) for x in range(main.x, main.x + main.width, 7)
                         for y in range(top, main.y + main.height, 7)]
        self.assertNotIn(red, window_pixels)

    def client_top(self, main):
        """The test page puts a 200x100 green block at page (48, 56), red above and left of it:
        the block's top row is the client area's first row once the page shows."""
        def find():
            shot = self.screenshot()
            return next((y for y in range(main.y, main.y + 300)
                         if self.pixel(shot, main.x + 100, y) == GREEN), None)
        return wait_for(find, timeout=15, message="the page's green block")

    def test_the_main_window_wears_the_game_view_skin(self):
        _, main, _ = self.reach_game()
        self.dismiss_reminder()
        top = self.client_top(main)
        title = themes.load(4)["title"], themes.load(4)["title:backdrop"]
        shot = self.screenshot()
        # The lower part of the title bar, clear of the glass highlight and the caption.
        fraction = 0.85
        sample = self.pixel(shot, main.x + 12, main.y + round((top - main.y) * fraction))
        expected = [themes.gradient_at(look["background"], fraction) for look in title]
        self.assertTrue(any(close_enough(sample, colour, 16) for colour in expected),
                        f"title bar {sample}, skin 4 gives {expected}")

    def test_the_wheel_leaves_the_page_where_it_is(self):
        _, main, _ = self.reach_game()
        self.dismiss_reminder()
        self.wait_for_request(GAME_PATH)
        time.sleep(1)
        self.move_pointer(main.x + 500, main.y + 300)
        for _ in range(5):
            self.xdotool("click", "5")
        time.sleep(1)
        self.assertFalse([p for p in self.portal.paths() if p.startswith(("/scroll", "/wheel"))])
        # The page can scroll and would report it: the keyboard still scrolls.
        self.xdotool("click", "1")
        self.press("End")
        wait_for(lambda: any(p.startswith("/scroll") for p in self.portal.paths()),
                 message="the page to report a keyboard scroll")

    def test_f5_after_following_a_link_returns_to_the_game_page(self):
        _, main, _ = self.reach_game()
        self.dismiss_reminder()
        self.wait_for_request(GAME_PATH)
        time.sleep(1)
        client_top = self.client_top(main)
        self.click_at(main.x + 300 - 48 + 20, client_top + 200 - 56 + 20)
        self.wait_for_request("/elsewhere.htm")
        other = self.spawn(["xmessage", "-geometry", "+1100+900", "another program"])
        other_window = wait_for(lambda: self.xdotool("search", "--sync", "--pid", str(other.pid),
                                                     "--name", "xmessage").split(), message="xmessage")[0]
        self.xdotool("windowfocus", "--sync", other_window)
        self.press("F5")
        self.wait_for_request(GAME_PATH, count=2)

    def test_closing_the_main_window_ends_the_program_with_exit_code_zero(self):
        _, main, _ = self.reach_game()
        self.dismiss_reminder()
        self.close_window(main.id)
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    unittest.main()
