"""A game page built as real portals build theirs, with everything at once:
a QQ chat link and a mail link, an advertising frame from another host, a
pop-up at load, a sign-in form that posts into a new window, and two Flash
movies that count their starts in SharedObjects, one flushing its count and
one leaving that to the movie's unloading. The player launches, plays,
clicks each link, closes with the title bar's button and starts again: the
saves and the sign-in are still there."""
import os
import unittest

from harness import GAME_PATH, PORT, Session, answer, wait_for
import movies  # noqa: F401  puts tools/swfgen on the path
from test_flash import FlashSession
from test_new_windows import MAIL, QQ_CHAT, NewWindowSession, child_address, titled

import saves  # from tools/swfgen

AD_HOST = f"http://localhost:{PORT}"
SIGN_IN = ('<form action="/sign-in" method="post" target="_blank"><input type="hidden" name="user" '
           'value="player"><button style="width:100px;height:50px">登录</button></form>')
# Below the blocks, where the view shows them.
MOVIES = "".join(
    f'<object type="application/x-shockwave-flash" data="/{name}.swf" width="{saves.SIZE[0]}" '
    f'height="{saves.SIZE[1]}" style="position:absolute;left:{68 + index * 180}px;top:200px">'
    f'<param name="movie" value="/{name}.swf"></object>'
    for index, name in enumerate(("flushed", "unflushed")))
AD_FRAME = (f'<iframe src="{AD_HOST}/ad.htm" style="position:absolute;left:500px;top:200px;'
            'width:300px;height:120px;border:0"></iframe>')


def ad_page(request):
    answer(request, b'<!DOCTYPE html><body style="margin:0;background:#f0c000">'
                    b'<a target="_blank" href="http://ads.invalid/offer">ad</a>')


def sign_in(request):
    """The portal signs the player in for a day and shows a page that says so."""
    length = int(request.headers.get("Content-Length", "0"))
    user = request.rfile.read(length).decode().split("user=", 1)[-1]
    answer(request, b"""<!DOCTYPE html><title>sign-in</title><body style="background:#c08040">
<script>fetch("/report?case=sign-in&x=1").then(() => { document.title = "sign-in ready"; });</script>""",
           headers=[("Set-Cookie", f"login={user}; Max-Age=86400; Path=/")])


class PortalJourneyTest(FlashSession, NewWindowSession):
    def setUp(self):
        super().setUp()
        self.install_stand_in_browser()
        for name, flush in (("flushed", True), ("unflushed", False)):
            movie = saves.start_counter(flush, report=f"/{name}?n=")
            self.portal.routes[f"/{name}.swf"] = (
                lambda request, movie=movie: answer(request, movie, "application/x-shockwave-flash"))
        self.portal.routes["/ad.htm"] = ad_page
        self.portal.routes["/sign-in"] = sign_in
        self.blocks = [f'<a href="{QQ_CHAT}"></a>', f'<a href="{MAIL}"></a>', SIGN_IN]
        self.extras = MOVIES + AD_FRAME
        self.on_load = f"window.open('{child_address('', 'pop-up-at-load')}', '', 'width=300,height=200');"

    def start_program(self, directory=None):
        if self.app is None:
            return super().start_program()
        # The second start runs the copy installed for the first.
        return Session.start_program(self, os.path.join(self.directory, "bin"))

    def count(self, movie, start):
        path = f"/{movie}?n="
        wait_for(lambda: len([p for p in self.portal.paths() if p.startswith(path)]) >= start, timeout=60,
                 message=f"the {movie} movie's count on start {start}")
        return int([p for p in self.portal.paths() if p.startswith(path)][start - 1][len(path):])

    def test_a_portals_page_keeps_its_saves_and_sign_in_across_a_close(self):
        main = self.reach_game()
        wait_for(lambda: self.window_named(titled("pop-up-at-load")), timeout=30,
                 message="the pop-up the page opens at load")
        self.assertIn("/ad.htm", self.portal.paths())
        self.assertEqual((self.count("flushed", 1), self.count("unflushed", 1)), (1, 1))

        self.click_block(main, 0)
        wait_for(lambda: self.browser_record() == [QQ_CHAT], message="QQ to get the chat link")
        self.click_block(main, 1)
        wait_for(lambda: self.browser_record() == [QQ_CHAT, MAIL], message="the mail program to get the link")
        self.click_block(main, 2)
        wait_for(lambda: self.window_named(titled("sign-in")), timeout=30, message="the sign-in window")
        self.assert_game_unchanged(main)

        self.assert_closes_cleanly(main, lambda: self.click_close_button(main))

        self.start_program()
        self.launch()
        self.wait_for_request(GAME_PATH, count=2)
        self.assertIn("login=player", self.portal.cookies_sent(GAME_PATH)[-1].split("; "))
        self.assertEqual((self.count("flushed", 2), self.count("unflushed", 2)), (2, 2))


if __name__ == "__main__":
    unittest.main()
