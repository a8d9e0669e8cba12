"""Windows, files and other programs the game page asks for. Pages a script
opens, and links to the portal's own site, open in windows of the program that
share the game's session, wear its skin and name the site they show; links to
other sites and downloads go to the player's browser, and addresses of other
programs (QQ chat, mail) to those programs, only at the player's click and
with the player's own file mask; local files and scripts open nowhere. The
game itself never leaves the main window."""
import collections
import os
import time
import unittest
import urllib.parse

from harness import GAME_PATH, PORT, Session, close_enough, plain_run_only, wait_for
import themes

PORTAL = f"http://127.0.0.1:{PORT}"
# Another site that is still only loopback.
OTHER_HOST = f"http://localhost:{PORT}"
OUTSIDE = "http://portal.invalid/news.htm?from=game"
OTHER_HOST_PAGE = OTHER_HOST + "/news.htm"
# A stray '%' in the query: no strict parser takes it, and the log must still hide the token.
SIGN_IN_ELSEWHERE = "http://sign-in.invalid/login?token=secret%zz"
WITHOUT_CLICK = "only a click of the player's opens another program"
QQ_CHAT = "tencent://message/?uin=1234567890&Site=qq&Menu=yes"
MAIL = "mailto:help@portal.example?subject=Quorvane"
# A scheme no program of the test desktop takes.
WECHAT = "weixin://dl/chat?token=secret"
GREEN = (0, 255, 0)
GAME_SKIN = 4
# Where the page's blocks begin; the view shows page (48, 56) at the client area's top left.
VIEW_ORIGIN = (48, 56)
BLOCK_SIZE = (100, 50)
# Left of where a centred child window may reach.
STRIP_COLUMN = 40


def link(address):
    return f'<a target="_blank" href="{address}"></a>'


def script(code):
    return f'<div onclick="{code}"></div>'


def popup(address, features=""):
    return script(f"window.open('{address}', '', '{features}')")


def child_address(site, case):
    return f"{site}/child?case={case}"


def path_of(address):
    parts = urllib.parse.urlsplit(address)
    return parts.path + (f"?{parts.query}" if parts.query else "")


def titled(case, host="127.0.0.1"):
    """A child window's name: its page's title, then the host of the site it shows."""
    return f"{case} ready — {host}"


ChildCase = collections.namedtuple("ChildCase", "opener host size keeps_opener game_sees_cookie")
# The size is the view's: a link asks for none and gets the default.
CHILD_WINDOWS = {
    "same-site-link": ChildCase(link(child_address(PORTAL, "same-site-link")), "127.0.0.1",
                                (800, 600), keeps_opener=False, game_sees_cookie=True),
    # A query that no strict parser takes is still the portal's own site.
    "stray-percent-link": ChildCase(link(child_address(PORTAL, "stray-percent-link") + "&t=%zz"),
                                    "127.0.0.1", (800, 600), keeps_opener=False,
                                    game_sees_cookie=True),
    "sized-popup": ChildCase(popup(child_address(PORTAL, "sized-popup"), "width=420,height=300"),
                             "127.0.0.1", (420, 300), keeps_opener=True, game_sees_cookie=True),
    # Opened empty, then sent to its page, as payment flows do.
    "filled-popup": ChildCase(
        script("window.open('', '', 'width=380,height=260').location = "
               f"'{child_address(PORTAL, 'filled-popup')}'"), "127.0.0.1", (380, 260),
        keeps_opener=True, game_sees_cookie=True),
    # Its cookie is the other host's own.
    "other-host-popup": ChildCase(
        popup(child_address(OTHER_HOST, "other-host-popup"), "width=360,height=240"), "localhost",
        (360, 240), keeps_opener=True, game_sees_cookie=False),
}


def query_value(request, name):
    return urllib.parse.parse_qs(urllib.parse.urlsplit(request.path).query)[name][0]


def child_page(request):
    """A page that reports its view size and opener, then retitles itself;
    it sets a cookie and closes when clicked."""
    case = query_value(request, "case")
    request.send_response(200)
    request.send_header("Content-Type", "text/html; charset=utf-8")
    request.send_header("Set-Cookie", f"{case}=set; path=/")
    request.end_headers()
    request.wfile.write(f"""<!DOCTYPE html><title>{case}</title>
<body style="margin:0;background:#c08040">
<script>
document.addEventListener("click", () => window.close());
fetch(`/report?case={case}&width=${{innerWidth}}&height=${{innerHeight}}&opener=${{window.opener !== null}}`)
  .then(() => {{ document.title = "{case} ready"; }});
</script>""".encode())


def empty_answer(request):
    request.send_response(204)
    request.end_headers()


def frames_page(request):
    """A sign-in page as they come: it builds frames of its own from source
    in place, a blob and inline data, each reporting that it runs, and
    frames one address of a scheme no browser knows."""
    report = f"{PORTAL}/report?case=frames&frame="
    request.send_response(200)
    request.send_header("Content-Type", "text/html; charset=utf-8")
    request.end_headers()
    request.wfile.write(f"""<!DOCTYPE html><title>frames</title>
<body style="margin:0;background:#c08040">
<iframe srcdoc="<script>fetch('{report}srcdoc')</script>"></iframe>
<iframe src="data:text/html,<script>fetch('{report}data')</script>"></iframe>
<iframe id="blob"></iframe>
<iframe src="{UNKNOWN_SCHEME}"></iframe>
<script>
document.getElementById("blob").src = URL.createObjectURL(new Blob(
  ["<script>fetch('{report}blob')<\/script>"], {{type: "text/html"}}));
</script>""".encode())


def framed_page(request):
    """A page with a frame that a click in the page sends to a file, by a timer soon after
    the click and then every 1.5 s."""
    request.send_response(200)
    request.send_header("Content-Type", "text/html; charset=utf-8")
    request.end_headers()
    request.wfile.write(b"""<!DOCTYPE html><title>framed</title>
<body style="margin:0;background:#c08040"><iframe id="frame"></iframe>
<script>
const toFile = () => { document.getElementById("frame").src = "/attachment?by=timer"; };
document.addEventListener("click", () => { setTimeout(toFile, 300); setInterval(toFile, 1500); }, {once: true});
</script>""")


UNKNOWN_SCHEME = "quorvane-test:frame"
SAVED_NAME = "quorvane-save.bin"


def attachment(request):
    """A file the portal hands over to be saved, as a client download is."""
    request.send_response(200)
    request.send_header("Content-Type", "application/octet-stream")
    request.send_header("Content-Disposition", f"attachment; filename={SAVED_NAME}")
    request.end_headers()
    request.wfile.write(b"\0" * 4096)


BROWSER_ENTRY = """[Desktop Entry]
Type=Application
Name=Test browser
Exec={command} %u
MimeType={types};
"""
# Anything the program might hand the desktop, web or not, reaches the stand-in,
# which also stands in for QQ and the mail program.
BROWSER_TYPES = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/file",
                 "x-scheme-handler/tencent", "x-scheme-handler/mailto", "text/html", "text/plain"]


class NewWindowSession(Session):
    def setUp(self):
        super().setUp()
        self.blocks = []
        self.on_load = ""
        # More of the page: movies, frames.
        self.extras = ""
        # What the page's head runs as soon as it commits.
        self.at_commit = ""
        self.portal.routes[GAME_PATH] = self.game_page
        self.portal.routes["/child"] = child_page
        self.portal.routes["/report"] = empty_answer
        self.portal.routes["/frames"] = frames_page
        self.portal.routes["/attachment"] = attachment

    def game_page(self, request):
        """The game's colour, a green strip where the view begins, and the
        blocks to click, in a row below it."""
        blocks = "".join(block.replace(">", f' style="{self.block_style(index)}">', 1)
                         for index, block in enumerate(self.blocks))
        request.send_response(200)
        request.send_header("Content-Type", "text/html; charset=utf-8")
        request.end_headers()
        request.wfile.write(f"""<!DOCTYPE html><title>game</title>{self.at_commit}
<body style="margin:0;background:#204060">
<div style="position:absolute;left:48px;top:56px;width:200px;height:20px;background:#00ff00"></div>
{blocks}{self.extras}<script>{self.on_load}</script>""".encode())

    @staticmethod
    def block_position(index):
        return VIEW_ORIGIN[0] + 20 + index * 130, VIEW_ORIGIN[1] + 60

    def block_style(self, index):
        x, y = self.block_position(index)
        return (f"position:absolute;display:block;left:{x}px;top:{y}px;width:{BLOCK_SIZE[0]}px;"
                f"height:{BLOCK_SIZE[1]}px;background:#f0f0f0")

    def reach_game(self):
        main, box = self.reach_reminder()
        self.see_game(main, box)
        return main

    def reach_reminder(self):
        """The main window and the reminder box over it, once the game page is asked for."""
        self.start_program()
        main, box = self.launch()
        self.wait_for_request(GAME_PATH)
        return main, box

    def see_game(self, main, box):
        self.dismiss(box)
        wait_for(lambda: not (w := self.window_named(box.name)) or not w.viewable,
                 message="the reminder box to close")
        self.client_top = self.find_client_top(main)

    def find_client_top(self, main):
        """The first row of the green strip: the top of the view once the game page shows."""
        def find():
            shot = self.screenshot()
            return next((y for y in range(main.y, main.y + 200)
                         if self.pixel(shot, main.x + STRIP_COLUMN, y) == GREEN), None)
        return wait_for(find, timeout=20, message="the game page's green strip")

    def click_block(self, main, index):
        x, y = self.block_position(index)
        self.click_at(main.x + x - VIEW_ORIGIN[0] + BLOCK_SIZE[0] // 2,
                      self.client_top + y - VIEW_ORIGIN[1] + BLOCK_SIZE[1] // 2)

    def children(self):
        main = self.main_window()
        return [w for w in self.viewable() if w.id != main.id]

    def assert_game_unchanged(self, main, game_visits=1):
        """The main window is where it was, as large, and shows the game page, loaded only
        game_visits times."""
        now = self.main_window()
        self.assertEqual((now.x, now.y, now.width, now.height), (main.x, main.y, main.width, main.height))
        self.assertEqual(self.pixel(self.screenshot(), main.x + STRIP_COLUMN, self.client_top), GREEN)
        self.assertEqual(self.portal.count(GAME_PATH), game_visits)

    def reports(self, case):
        return [dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(path).query))
                for path in self.portal.paths() if path.startswith(f"/report?case={case}&")]

    def warnings(self, text=""):
        self.log.flush()
        with open(self.log.name, errors="replace") as log:
            return [line for line in log if "WARNING" in line and text in line]

    def wait_for_warnings(self, text, count):
        wait_for(lambda: len(self.warnings(text)) >= count, message=f"{count} warnings of {text!r}")
        self.assertEqual(len(self.warnings(text)), count)

    def install_stand_in_browser(self):
        """The desktop's default for web addresses and pages, QQ and mail: it
        writes down what it gets, and its file mask."""
        self.record = os.path.join(self.directory, "browser-record")
        command = os.path.join(self.directory, "test-browser")
        with open(command, "w") as out:
            out.write(f'#!/bin/sh\numask >> "{self.record}.umask"\nprintf "%s\\n" "$@" >> "{self.record}"\n')
        os.chmod(command, 0o755)
        applications = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "test-browser.desktop"), "w") as entry:
            entry.write(BROWSER_ENTRY.format(command=command, types=";".join(BROWSER_TYPES)))
        os.makedirs(self.env["XDG_CONFIG_HOME"])
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\n")
            defaults.writelines(f"{kind}=test-browser.desktop\n" for kind in BROWSER_TYPES)

    def browser_record(self, suffix=""):
        if not os.path.exists(self.record + suffix):
            return []
        with open(self.record + suffix) as record:
            return record.read().splitlines()

    def assert_started_with_the_players_file_mask(self):
        players = os.umask(0)
        os.umask(players)
        masks = self.browser_record(".umask")
        self.assertTrue(masks)
        self.assertEqual(set(masks), {f"{players:04o}"})

    def refresh(self, visits):
        self.press("F5")
        self.wait_for_request(GAME_PATH, count=visits)
        return self.portal.cookies_sent(GAME_PATH)[-1]


class ChildWindowTest(NewWindowSession):
    def test_same_site_links_and_scripted_pop_ups_open_child_windows_sharing_the_session(self):
        self.blocks = [expected.opener for expected in CHILD_WINDOWS.values()]
        main = self.reach_game()
        for index, (case, expected) in enumerate(CHILD_WINDOWS.items()):
            with self.subTest(case):
                self.click_block(main, index)
                child = wait_for(lambda: self.window_named(titled(case, expected.host)), timeout=30,
                                 message=f"the {case} window with its page's title and host")
                wait_for(lambda: self.reports(case), message=f"the {case} page's report")
                report = self.reports(case)[-1]
                self.assertEqual((int(report["width"]), int(report["height"])), expected.size)
                self.assertEqual(report["opener"], str(expected.keeps_opener).lower())
                self.assertEqual(child.width, expected.size[0])
                self.assert_centred_on(child, main)
                self.assert_wears_the_skin(child, child.height - expected.size[1])
                self.assert_game_unchanged(main)

                self.click_at(child.x + child.width // 2, child.y + child.height - 20)
                wait_for(lambda: not self.window_named(titled(case, expected.host)),
                         message=f"window.close() to close the {case} window")
                self.assertIsNone(self.app.poll())
                self.assert_game_unchanged(main)

        cookies = self.refresh(visits=2).split("; ")
        for case, expected in CHILD_WINDOWS.items():
            self.assertEqual(f"{case}=set" in cookies, expected.game_sees_cookie, case)
        self.close_and_expect_clean_end(main)

    def test_a_pop_up_its_opener_fills_in_place_names_the_openers_site(self):
        # Never sent to an address: the page builds it and names it as it likes.
        self.blocks = [script("const w = window.open('', '', 'width=300,height=200');"
                              "w.document.title = 'portal.example 登录';")]
        main = self.reach_game()
        self.click_block(main, 0)
        wait_for(lambda: self.window_named("portal.example 登录 — 127.0.0.1"), timeout=30,
                 message="the filled-in window named after its opener's site")
        self.close_and_expect_clean_end(main)

    @plain_run_only
    def test_a_page_that_opens_a_window_as_it_commits_always_shows_on_a_busy_machine(self):
        # As portals open an advertising window while the game page loads.
        self.at_commit = f"<script>window.open('{child_address('', 'ad')}', '', 'width=300,height=200')</script>"
        self.keep_cores_busy()
        for start in range(4):
            with self.subTest(start=start):
                main = self.reach_game()
                wait_for(lambda: self.window_named(titled("ad")), timeout=30, message="the window opened at commit")
                self.close_and_expect_clean_end(main)

    def test_a_pop_up_larger_than_the_screen_fits_on_it_with_its_title_bar(self):
        self.blocks = [popup(child_address(PORTAL, "huge"), "width=5000,height=4000")]
        main = self.reach_game()
        self.click_block(main, 0)
        child = wait_for(lambda: self.window_named(titled("huge")), timeout=30,
                         message="the huge window with its page's title")
        screen_width, screen_height, _ = self.screenshot()
        self.assertGreaterEqual(min(child.x, child.y), 0)
        self.assertLessEqual(child.x + child.width, screen_width)
        self.assertLessEqual(child.y + child.height, screen_height)
        report = self.reports("huge")[-1]
        self.assertEqual(int(report["width"]), child.width)
        self.assert_wears_the_skin(child, child.height - int(report["height"]))

        self.close_window(child.id)
        wait_for(lambda: not self.window_named(titled("huge")), message="the huge window to close")
        self.assertIsNone(self.app.poll())
        self.assert_game_unchanged(main)
        self.close_and_expect_clean_end(main)

    def test_a_child_windows_pages_build_their_own_frames_and_reach_no_unknown_scheme(self):
        self.blocks = [popup(f"{PORTAL}/frames", "width=400,height=300")]
        main = self.reach_game()
        self.click_block(main, 0)
        child = wait_for(lambda: self.window_named("frames — 127.0.0.1"), timeout=30,
                         message="the frames window with its page's title and host")
        wait_for(lambda: {report["frame"] for report in self.reports("frames")} ==
                 {"srcdoc", "data", "blob"}, message="every frame the page built to run")
        self.wait_for_warnings("Refused to show quorvane-test:", 1)

        self.close_window(child.id)
        wait_for(lambda: not self.children(), message="the frames window to close")
        self.assertIsNone(self.app.poll())
        self.assert_game_unchanged(main)
        self.close_and_expect_clean_end(main)

    def assert_centred_on(self, child, main):
        self.assertLessEqual(abs((child.x + child.width / 2) - (main.x + main.width / 2)), 1)
        self.assertLessEqual(abs((child.y + child.height / 2) - (main.y + main.height / 2)), 1)

    def assert_wears_the_skin(self, child, title_bar_height):
        """The child's title bar has the colours skin 4 gives the main window's."""
        self.assertGreater(title_bar_height, 10)
        skin = themes.load(GAME_SKIN)
        fraction = 0.85
        sample = self.pixel(self.screenshot(), child.x + 12,
                            child.y + round(title_bar_height * fraction))
        expected = [themes.gradient_at(skin[look]["background"], fraction)
                    for look in ("title", "title:backdrop")]
        self.assertTrue(any(close_enough(sample, colour, 16) for colour in expected),
                        f"title bar {sample}, skin {GAME_SKIN} gives {expected}")


class OutsideTest(NewWindowSession):
    def setUp(self):
        super().setUp()
        self.install_stand_in_browser()
        self.local_page = os.path.join(self.directory, "local.htm")
        with open(self.local_page, "w") as page:
            page.write("<title>local</title>")

    def given_to_the_browser(self, address):
        wait_for(lambda: address in self.browser_record(), message=f"the browser to be given {address}")

    def refused(self, logged):
        wait_for(lambda: len(self.warnings("Refused a new window")) > self.refusals,
                 message="the refusal in the log")
        self.assertIn(logged, self.warnings("Refused a new window")[-1])

    def test_qq_and_mail_links_go_to_their_programs_at_a_click_and_the_game_stays(self):
        self.on_load = "document.getElementById('qq-at-load').click();"
        cases = {
            "a QQ chat link": (f'<a href="{QQ_CHAT}"></a>', QQ_CHAT),
            "a mail link": (f'<a href="{MAIL}"></a>', MAIL),
            "a QQ chat link to a new window": (link(QQ_CHAT), QQ_CHAT),
            "a QQ chat pop-up": (popup(QQ_CHAT), QQ_CHAT),
            # Nothing takes it: one line in the log, and the game plays on.
            "a WeChat link": (f'<a href="{WECHAT}"></a>', None),
        }
        self.blocks = [opener for opener, _ in cases.values()] + [f'<a id="qq-at-load" href="{QQ_CHAT}"></a>']
        main = self.reach_game()
        # The page's own click as it loads opens nothing.
        self.wait_for_warnings(WITHOUT_CLICK, 1)
        self.assertEqual(self.browser_record(), [])
        handed = []
        for index, (case, (_, address)) in enumerate(cases.items()):
            with self.subTest(case):
                self.click_block(main, index)
                if address:
                    handed.append(address)
                    wait_for(lambda: self.browser_record() == handed, message=f"{case} to reach its program")
                else:
                    self.wait_for_warnings("No program of this desktop opens weixin://dl", 1)
                self.assert_game_unchanged(main)
        time.sleep(1)
        self.assertEqual(self.browser_record(), handed)
        self.assertEqual(len(self.warnings(WITHOUT_CLICK)), 1)
        self.assert_started_with_the_players_file_mask()
        self.assertEqual(self.children(), [])
        self.assert_no_token_logged()
        self.assert_game_unchanged(main)
        self.close_and_expect_clean_end(main)

    def test_other_sites_go_to_the_browser_and_other_schemes_nowhere(self):
        local = "file://" + self.local_page
        # In click order: each outcome shows the clicks before it were handled.
        cases = {
            # WebKit stops a web page's links to local files before any window is asked for;
            # what follows finds whether anything opened.
            "a link to a file": (link(local), lambda: None),
            "a pop-up of a file": (popup(local), lambda: self.refused("file:")),
            "a link to another site": (link(OUTSIDE), lambda: self.given_to_the_browser(OUTSIDE)),
            "a link to another host name of the portal's machine":
                (link(OTHER_HOST_PAGE), lambda: self.given_to_the_browser(OTHER_HOST_PAGE)),
        }
        self.blocks = [opener for opener, _ in cases.values()]
        main = self.reach_game()
        for index, (case, (_, outcome)) in enumerate(cases.items()):
            with self.subTest(case):
                self.refusals = len(self.warnings("Refused a new window"))
                self.click_block(main, index)
                outcome()
        # Anything launched late would show by now.
        time.sleep(1)
        self.assertEqual(self.browser_record(), [OUTSIDE, OTHER_HOST_PAGE])
        self.assert_started_with_the_players_file_mask()
        self.assertEqual(self.children(), [])
        self.assertEqual(self.portal.paths(), [GAME_PATH])
        self.assert_game_unchanged(main)
        self.close_and_expect_clean_end(main)


    def test_only_the_players_click_starts_the_browser_and_only_once(self):
        # Ten clicks a script makes as the page loads, then ten more in the handler of one
        # click of the player's, all on a link to another site.
        clicks = "for (let i = 0; i < 10; i++) document.getElementById('outside').click();"
        self.on_load = clicks
        self.blocks = [f'<a id="outside" target="_blank" href="{SIGN_IN_ELSEWHERE}"></a>',
                       script(clicks)]
        main = self.reach_game()
        self.wait_for_warnings(WITHOUT_CLICK, 10)
        self.assertEqual(self.browser_record(), [])
        self.assertEqual(self.children(), [])

        self.click_block(main, 1)
        self.given_to_the_browser(SIGN_IN_ELSEWHERE)
        self.wait_for_warnings(WITHOUT_CLICK, 19)
        # Anything launched late would show by now.
        time.sleep(1)
        self.assertEqual(self.browser_record(), [SIGN_IN_ELSEWHERE])
        self.assertEqual(self.children(), [])
        self.assert_no_token_logged()
        self.assert_game_unchanged(main)
        self.close_and_expect_clean_end(main)

    def test_downloads_go_to_the_browser_at_the_players_click_and_are_never_saved(self):
        # As the page loads: a frame and a pop-up, each sent to a file.
        self.on_load = (
            "const frame = document.createElement('iframe');"
            "frame.src = '/attachment?by=frame&token=secret';"
            "document.body.append(frame);"
            "window.open('/attachment?by=pop-up&token=secret', '', 'width=300,height=200');")
        clicked = f"{PORTAL}/attachment?by=click"
        self.blocks = [f'<a href="{clicked}"></a>']
        main = self.reach_game()
        self.wait_for_warnings("Refused to save", 2)
        wait_for(lambda: not self.children(), message="the pop-up without a page to close")

        self.click_block(main, 0)
        self.given_to_the_browser(clicked)
        time.sleep(1)
        self.assertEqual(self.browser_record(), [clicked])
        self.assertEqual(len(self.warnings("Refused to save")), 2)
        self.assertEqual(sorted(p for p in self.portal.paths() if p.startswith("/attachment")),
                         ["/attachment?by=click", "/attachment?by=frame&token=secret",
                          "/attachment?by=pop-up&token=secret"])
        self.assertEqual(self.children(), [])
        self.assertEqual(self.saved_files(), [])
        self.assert_no_token_logged()
        self.assert_game_unchanged(main)
        self.close_and_expect_clean_end(main)

    def test_a_click_in_one_window_lets_no_scripted_download_through_from_another(self):
        # The player clicks in a window the page opened; its frame is then sent to a file by
        # timers, the first soon after the click, then every 1.5 s. The player's clicks in the
        # game view afterwards belong to the game view.
        self.portal.routes["/framed"] = framed_page
        self.blocks = [popup(f"{PORTAL}/framed", "width=400,height=300"), "<div></div>"]
        main = self.reach_game()
        self.click_block(main, 0)
        child = wait_for(lambda: self.window_named("framed — 127.0.0.1"), timeout=30, message="the framed window")
        self.click_at(child.x + child.width // 2, child.y + child.height - 20)
        wait_for(lambda: self.browser_record(), message="the download the player's click set off")
        for _ in range(3):
            self.click_block(main, 1)
            time.sleep(2)
        self.assertEqual(self.browser_record(), [f"{PORTAL}/attachment?by=timer"])
        self.assertGreaterEqual(len(self.warnings("Refused to save")), 3)
        self.assertEqual(self.saved_files(), [])
        self.assert_game_unchanged(main)
        self.close_and_expect_clean_end(main)

    def saved_files(self):
        return [os.path.join(root, name) for root, _, files in os.walk(self.env["HOME"])
                for name in files if SAVED_NAME in name]

    def assert_no_token_logged(self):
        self.assertEqual([line for line in self.warnings() if "secret" in line], [])


class FloodTest(NewWindowSession):
    FLOOD = 50
    CAP = 4

    def setUp(self):
        super().setUp()
        self.on_load = (f"for (let i = 0; i < {self.FLOOD}; i++) "
                        f"window.open('/child?case=flood-' + i, '', 'width=300,height=200');")

    def flood_windows(self):
        return [w for w in self.children() if w.name.startswith("flood-")]

    def wait_for_the_cap(self, refusals):
        refused = lambda: len(self.warnings("windows are open already"))
        wait_for(lambda: len(self.flood_windows()) == self.CAP and
                 all(w.name == titled(w.name.split()[0]) for w in self.flood_windows()) and
                 refused() >= refusals,
                 timeout=60, message=f"{self.CAP} flood windows and {refusals} refusals")
        self.assertEqual(refused(), refusals)

    def test_a_page_opening_fifty_windows_gets_four_and_the_program_stays_responsive(self):
        # The page floods as it loads, while the reminder box is still up: what it opened
        # is the player's to close all the same.
        main, box = self.reach_reminder()
        self.wait_for_the_cap(refusals=self.FLOOD - self.CAP)
        time.sleep(1)
        self.assertEqual(len(self.flood_windows()), self.CAP)
        self.assertEqual(sorted(p for p in self.portal.paths() if p.startswith("/child")),
                         sorted(child_address("", f"flood-{i}") for i in range(self.CAP)))
        for window in self.flood_windows():
            self.close_window(window.id)
        wait_for(lambda: not self.flood_windows(), message="the flood windows to close")
        self.assertTrue(self.window_named(box.name).viewable)
        self.assertIsNone(self.app.poll())
        self.see_game(main, box)

        # Room was made: a reload opens four again.
        self.refresh(visits=2)
        self.wait_for_the_cap(refusals=2 * (self.FLOOD - self.CAP))
        # With four open, a reload opens none, and the game still reloads.
        self.refresh(visits=3)
        self.wait_for_the_cap(refusals=3 * self.FLOOD - 2 * self.CAP)
        self.assertEqual(len(self.flood_windows()), self.CAP)
        self.assert_game_unchanged(main, game_visits=3)
        # The main window closes with them open, and takes them along.
        self.close_and_expect_clean_end(main)

if __name__ == "__main__":
    unittest.main()
