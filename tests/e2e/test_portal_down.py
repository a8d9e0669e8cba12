"""A portal that cannot be reached, on Linux: besides the scenarios both
systems share, the game view shows the program's own page in the visible part,
in the skin's colours, and a portal's error page shows as sent. A game page
cut short on every try, or one that sends itself to a dead site, is asked for
no more than in an outage."""
import socket
import time
import unittest

from harness import GAME_PATH, Session, answer, close_enough, plain_run_only, wait_for
from portal_down_scenarios import PortalDownScenarios
from portal_switch import SERVER_ERROR_COLOUR
import themes

GAME_VIEW_SKIN = 4
BACKGROUND = themes.load(GAME_VIEW_SKIN)["window"]["background"][0]
TEXT = themes.load(GAME_VIEW_SKIN)["label"]["text"][0]
GAME_BACKGROUND = (0x20, 0x40, 0x60)  # the test game page's own


def cut_short(request):
    """The game page's headers and its first bytes, then the connection drops."""
    request.send_response(200)
    request.send_header("Content-Type", "text/html; charset=utf-8")
    request.send_header("Content-Length", "100000")
    request.end_headers()
    request.wfile.write(b'<!DOCTYPE html><body style="background:#204060">' + b" " * 2000)
    request.wfile.flush()
    request.connection.shutdown(socket.SHUT_RDWR)
    request.close_connection = True


def leaves_for_a_dead_site(request):
    """The game page, whose script sends the top frame to a site that is down a second after it loads."""
    answer(request, b'<!DOCTYPE html><body style="background:#204060">'
                    b'<script>setTimeout(() => { location = "http://127.0.0.1:9/dead"; }, 1000);</script>')


class PortalDownTest(PortalDownScenarios, Session):
    def refused_main_window(self):
        """Mid-play F5 meets a refusing portal and the program's page."""
        main = self.reach_main_window()
        self.wait_for_request(GAME_PATH)
        self.check_game_shows(main)
        refusing = self.refusing_portal()
        self.press("F5")
        self.assertCentredPageInSkinColours(main, "mid-play")
        return main, refusing

    def check_while_down(self, main):
        self.assertCentredPageInSkinColours(main, "launch")

    def check_game_shows(self, main):
        self.assertPageColour(main, GAME_BACKGROUND, "the game page")

    def check_error_page_shows(self, main):
        self.assertPageColour(main, SERVER_ERROR_COLOUR, "the portal's error page")

    def assertPageColour(self, main, colour, what):
        """Waits for the page's own background well inside the client area."""
        wait_for(lambda: close_enough(self.pixel(self.screenshot(), main.x + 400, main.y + 400), colour, 2),
                 timeout=15, message=what + " on screen")

    def outage_page(self, main, name):
        """Waits for the program's page to fill the client area; returns its
        bounds on screen and where its text lies."""
        def painted():
            shot = self.screenshot()
            column = main.x + 20
            rows = [y for y in range(main.y, main.y + main.height)
                    if close_enough(self.pixel(shot, column, y), BACKGROUND, 2)]
            return rows and rows[-1] - rows[0] > 400 and (shot, rows)
        shot, rows = wait_for(painted, timeout=15, message="the program's page")
        self.screenshot(f"/tmp/quorvane-e2e-portal-down-{name}.png")
        top, bottom = rows[0], rows[-1]
        row = top + 10
        columns = [x for x in range(main.x, main.x + main.width)
                   if close_enough(self.pixel(shot, x, row), BACKGROUND, 2)]
        left, right = columns[0], columns[-1]
        text = [(x, y) for y in range(top, bottom + 1, 2) for x in range(left, right + 1, 2)
                if not close_enough(self.pixel(shot, x, y), BACKGROUND, 24)]
        inked = [p for p in text if close_enough(self.pixel(shot, *p), TEXT, 24)]
        return (left, top, right, bottom), text, inked

    def assertCentredPageInSkinColours(self, main, name):
        (left, top, right, bottom), text, inked = self.outage_page(main, name)
        # The whole client area below the title bar, edge to edge.
        self.assertEqual((left, right), (main.x, main.x + main.width - 1))
        self.assertEqual(bottom, main.y + main.height - 1)
        self.assertGreater(len(text), 500, "the page says something")
        self.assertGreater(len(inked), len(text) // 4, f"text in the skin's label colour {TEXT}")
        xs, ys = [x for x, _ in text], [y for _, y in text]
        self.assertLessEqual(abs((min(xs) + max(xs)) / 2 - (left + right) / 2), 6, "centred across")
        self.assertLessEqual(abs((min(ys) + max(ys)) / 2 - (top + bottom) / 2), 12, "centred down")

    # Counts requests over a fixed wait; the shared scenarios run the retries under the sanitizers.
    @plain_run_only
    def test_a_game_page_cut_short_every_time_is_asked_for_no_more_than_in_an_outage(self):
        # WebKit takes what came before the drop for the whole page; were it a failure, the
        # retries would come at 0, 2, 6 and 14 s, as in any outage, and never every 2 s.
        self.portal.routes[GAME_PATH] = cut_short
        self.reach_main_window()
        self.wait_for_request(GAME_PATH)
        time.sleep(20)
        self.assertLessEqual(self.portal.count(GAME_PATH), 5)

    # Counts requests over a fixed wait; the shared scenarios run the retries under the sanitizers.
    @plain_run_only
    def test_a_game_page_that_sends_itself_to_a_dead_site_stays(self):
        self.portal.routes[GAME_PATH] = leaves_for_a_dead_site
        main = self.reach_main_window()
        self.check_game_shows(main)
        time.sleep(15)
        self.check_game_shows(main)
        self.assertEqual(self.portal.count(GAME_PATH), 1, "a dead site elsewhere is no outage of the portal's")


if __name__ == "__main__":
    unittest.main()
