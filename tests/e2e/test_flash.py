"""Flash content plays in Ruffle, served to the page from beside the program."""
import json
import os
import shutil
import tempfile
import time
import unittest
import urllib.parse

from harness import GAME_PATH, PROGRAM, Session, close_enough, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "..", "..", "demo")
PROBE_PAGES = os.path.join(HERE, "flash_pages")
# Where the build put the player files for the program it made.
BUILT_RUFFLE = os.path.join(os.path.dirname(PROGRAM), "..", "share", "quorvane-desktop", "ruffle")
SCHEME = "quorvane-ruffle://player/"

# The demo game's colours (tools/swfgen/swfgen.py).
BLUE_SKY, GREEN_SKY, STAR = (0x1E, 0x5A, 0xA0), (0x2E, 0x9E, 0x44), (0xFF, 0xD8, 0x4A)
PAGE_BACKGROUND = (0x0B, 0x15, 0x30)


class FlashSession(Session):
    """Runs a copy of the program from <dir>/bin with its player files, if
    any, in <dir>/share, as an installed program finds them."""

    with_player = True

    def start_program(self, directory=None):
        programs = os.path.join(self.directory, "bin")
        os.makedirs(programs)
        if self.with_player:
            self.install_player(os.path.join(self.directory, "share", "quorvane-desktop", "ruffle"))
        return super().start_program(programs)

    def install_player(self, target):
        os.makedirs(target)
        for name in os.listdir(BUILT_RUFFLE):
            source = os.path.join(BUILT_RUFFLE, name)
            try:
                os.link(source, os.path.join(target, name))
            except OSError:
                shutil.copy2(source, target)

    def reach_game_page(self):
        self.start_program()
        main, box = self.launch()
        self.dismiss(box)
        self.wait_for_request(GAME_PATH)
        return main

    def client_pixels(self, main, shot, step=6):
        """(x, y, colour) across the main window below its title bar."""
        return [(x, y, self.pixel(shot, x, y))
                for x in range(main.x, main.x + main.width, step)
                for y in range(main.y + 60, main.y + main.height, step)]


class DemoGameTest(FlashSession):
    pages = DEMO

    def wait_for_sky(self, main, sky, timeout=20):
        """Waits until the sky and the star fill the view; returns the star's centre."""
        def look():
            pixels = self.client_pixels(main, self.screenshot())
            stars = [(x, y) for x, y, colour in pixels if close_enough(colour, STAR)]
            skies = sum(1 for _, _, colour in pixels if close_enough(colour, sky))
            if stars and skies > len(pixels) * 0.8:
                return (sum(x for x, _ in stars) // len(stars), sum(y for _, y in stars) // len(stars))
            return None
        return wait_for(look, timeout, interval=0.2, message=f"the sky {sky} with the star")

    def client_top(self, main):
        """The first row of the view: the movie's own top row."""
        shot = self.screenshot()
        return next(y for y in range(main.y, main.y + 100)
                    if close_enough(self.pixel(shot, main.x + 5, y), BLUE_SKY))

    def catch_star(self, main):
        """Clicks the drifting star until the sky turns green; it may drift
        out from under the pointer between a screenshot and the click."""
        for _ in range(3):
            self.click_at(*self.wait_for_sky(main, BLUE_SKY))
            try:
                return self.wait_for_sky(main, GREEN_SKY, timeout=3)
            except AssertionError:
                pass
        self.fail("the sky stayed blue after three clicks on the star")

    def test_the_game_plays_in_the_view_and_restarts_on_f5(self):
        main = self.reach_game_page()
        first = self.wait_for_sky(main, BLUE_SKY)
        wait_for(lambda: self.wait_for_sky(main, BLUE_SKY) != first, timeout=5,
                 message="the star to drift")

        # The movie's top left corner is the view's and it covers the whole
        # view: none of the page around it shows.
        top = self.client_top(main)
        shot = self.screenshot("/tmp/quorvane-e2e-flash.png")
        self.assertTrue(close_enough(self.pixel(shot, main.x, top), BLUE_SKY))
        self.assertTrue(close_enough(self.pixel(shot, main.x + main.width - 1, top), BLUE_SKY))
        covered = [c for x, y, c in self.client_pixels(main, shot) if y >= top]
        self.assertFalse([c for c in covered if close_enough(c, PAGE_BACKGROUND)])

        self.catch_star(main)

        self.press("F5")
        self.wait_for_request(GAME_PATH, count=2)
        self.wait_for_sky(main, BLUE_SKY)


class ProbeSession(FlashSession):
    """Serves a page that reports what the player's scheme gives for each
    address in probes.json."""

    def setUp(self):
        self.pages = tempfile.mkdtemp(prefix="quorvane-flash-pages-")
        self.addCleanup(shutil.rmtree, self.pages, True)
        shutil.copytree(PROBE_PAGES, self.pages, dirs_exist_ok=True)
        super().setUp()

    def write_probes(self, probes):
        with open(os.path.join(self.pages, "flash", "probes.json"), "w") as out:
            json.dump(probes, out)

    def reports(self):
        self.wait_for_request("/report?name=done&result=", timeout=30)
        found = {}
        for path in self.portal.paths():
            if path.startswith("/report?"):
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query, keep_blank_values=True)
                found[query["name"][0]] = query["result"][0]
        return found


class PlayerSchemeTest(ProbeSession):
    def install_player(self, target):
        super().install_player(target)
        secret = os.path.join(self.directory, "secret.js")
        with open(secret, "w") as out:
            out.write("secret")
        os.symlink(secret, os.path.join(target, "escape.js"))

    def test_serves_the_player_files_and_nothing_outside_them(self):
        wasm = sorted(name for name in os.listdir(BUILT_RUFFLE) if name.endswith(".wasm"))[0]
        entry_size = os.path.getsize(os.path.join(BUILT_RUFFLE, "ruffle.js"))
        wasm_size = os.path.getsize(os.path.join(BUILT_RUFFLE, wasm))
        escapes = {
            "dot segments": SCHEME + "../../../../../../etc/passwd",
            "encoded dots": SCHEME + "%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
            "encoded slashes": SCHEME + "..%2f..%2f..%2f..%2f..%2f..%2fetc%2fpasswd",
            "encoded climb to the secret": SCHEME + "..%2f..%2f..%2fsecret.js",
            "absolute": "quorvane-ruffle:///etc/passwd",
            "absolute below the host": SCHEME + "/etc/passwd",
            "NUL": SCHEME + "ruffle.js%00.txt",
            "symbolic link out": SCHEME + "escape.js",
            "source map": SCHEME + "ruffle.js.map",
        }
        self.write_probes({"entry": SCHEME + "ruffle.js", "wasm": SCHEME + wasm, **escapes})
        self.reach_game_page()
        reports = self.reports()

        self.assertEqual(reports["player"], "function")
        self.assertEqual(reports["frame player"], "function")
        self.assertEqual(reports["entry"], f"200 text/javascript {entry_size}")
        self.assertEqual(reports["wasm"], f"200 application/wasm {wasm_size}")
        self.assertEqual({name: reports[name] for name in escapes},
                         {name: "failed" for name in escapes})


class WithoutPlayerTest(ProbeSession):
    with_player = False

    def test_pages_load_as_before_without_the_player_files(self):
        self.write_probes({"entry": SCHEME + "ruffle.js"})
        self.reach_game_page()
        reports = self.reports()

        self.assertEqual(reports["player"], "undefined")
        self.assertEqual(reports["frame player"], "undefined")
        self.assertEqual(reports["entry"], "failed")
        time.sleep(1)
        self.assertIsNone(self.app.poll())
        self.assertEqual([w.name for w in self.viewable()], [self.main_window().name])


if __name__ == "__main__":
    unittest.main()
