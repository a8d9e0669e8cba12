"""Full screen, as Flash Player had it: the game fills the monitor, and Esc
brings the window back exactly as it was, where it was, showing the same part
of the page in the same skin. The windows the game's pages open never go full
screen, so their title bar always names their site."""
import unittest

from harness import wait_for
from test_new_windows import PORTAL, NewWindowSession, child_address, popup, titled

STAGE = (0xC0, 0x20, 0xC0)
# The stage asks for full screen at a click, as the player's menu in the movie does,
# with the prefixed call where the unprefixed one is missing.
STAGE_BLOCK = '<div id="stage" onclick="(this.requestFullscreen || this.webkitRequestFullscreen).call(this)"></div>'
STAGE_COLOUR = "document.getElementById('stage').style.background = '#c020c0';"


def fullscreen_report(request):
    """A child page that reports whether it may go full screen."""
    request.send_response(200)
    request.send_header("Content-Type", "text/html; charset=utf-8")
    request.end_headers()
    request.wfile.write(b"""<!DOCTYPE html><title>fullscreen ready</title>
<body style="margin:0;background:#c08040">
<script>
const enabled = Boolean(document.fullscreenEnabled || document.webkitFullscreenEnabled);
fetch(`/report?case=fullscreen&enabled=${enabled}`);
</script>""")


class FullScreenTest(NewWindowSession):
    def setUp(self):
        super().setUp()
        self.portal.routes["/fullscreen-child"] = fullscreen_report

    def screen_size(self):
        width, height, _ = self.screenshot()
        return width, height

    def assert_fills_the_screen(self):
        width, height = self.screen_size()
        main = wait_for(lambda: (w := self.main_window()) and (w.x, w.y, w.width, w.height) == (0, 0, width, height)
                        and w, timeout=10, message="the main window to cover the screen")
        shot = wait_for(lambda: (s := self.screenshot()) and all(
            self.pixel(s, x, y) == STAGE for x, y in
            [(1, 1), (width - 2, 1), (1, height - 2), (width - 2, height - 2), (width // 2, height // 2)]) and s,
            timeout=10, message="the game to cover the screen")
        self.assertTrue(shot)
        return main

    def go_full_screen_and_back(self):
        self.blocks = [STAGE_BLOCK]
        self.on_load = STAGE_COLOUR
        main = self.reach_game()
        for round_number in range(2):
            with self.subTest(round=round_number):
                self.click_block(main, 0)
                self.assert_fills_the_screen()
                self.press("Escape")
                wait_for(lambda: (w := self.main_window()) and
                         (w.x, w.y, w.width, w.height) == (main.x, main.y, main.width, main.height),
                         timeout=10, message="the main window back where it was")
                wait_for(lambda: self.pixel(self.screenshot(), main.x + 40, self.client_top) == (0, 255, 0),
                         timeout=10, message="the same part of the page back in view")
                self.assert_game_unchanged(main)
        self.close_and_expect_clean_end(main)

    def test_without_a_window_manager(self):
        self.go_full_screen_and_back()

    def test_under_a_window_manager(self):
        self.start_window_manager()
        self.go_full_screen_and_back()

    def test_a_child_window_never_goes_full_screen(self):
        self.blocks = [popup(f"{PORTAL}/fullscreen-child", "width=400,height=300")]
        main = self.reach_game()
        self.click_block(main, 0)
        wait_for(lambda: self.window_named(titled("fullscreen")), timeout=30, message="the child window")
        wait_for(lambda: self.reports("fullscreen"), message="the child page's report")
        self.assertEqual(self.reports("fullscreen")[-1]["enabled"], "false")
        self.close_and_expect_clean_end(main)


if __name__ == "__main__":
    unittest.main()
