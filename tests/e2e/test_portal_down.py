"""A portal that cannot be reached: the game view shows the program's own page
in the visible part, in the skin's colours, asks again by itself until the
portal answers and still takes F5; a portal's error page shows as sent."""
import socket
import time
import unittest

from harness import GAME_PATH, REMINDER_TITLE, Session, close_enough, wait_for
from portal_switch import SERVER_ERROR_COLOUR, PortalSwitch, server_error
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
    body = (b'<!DOCTYPE html><body style="background:#204060">'
            b'<script>setTimeout(() => { location = "http://127.0.0.1:9/dead"; }, 1000);</script>')
    request.send_response(200)
    request.send_header("Content-Type", "text/html; charset=utf-8")
    request.send_header("Content-Length", str(len(body)))
    request.end_headers()
    request.wfile.write(body)


class PortalDownTest(PortalSwitch, Session):
    def reach_main_window(self):
        self.start_program()
        main, box = self.launch()
        self.dismiss(box)
        wait_for(lambda: not (w := self.window_named(REMINDER_TITLE)) or not w.viewable,
                 message="the reminder box to close")
        return main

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

    def assertGameShows(self, main):
        wait_for(lambda: close_enough(self.pixel(self.screenshot(), main.x + 400, main.y + 400),
                                      GAME_BACKGROUND, 2),
                 timeout=15, message="the game page on screen")

    def test_a_portal_down_at_launch_gives_the_programs_page_until_it_answers(self):
        self.portal_goes_away()
        main = self.reach_main_window()
        self.assertCentredPageInSkinColours(main, "launch")

        self.portal_comes_back()
        self.wait_for_request(GAME_PATH, timeout=70)
        self.assertGameShows(main)
        self.assertFalse((w := self.window_named(REMINDER_TITLE)) and w.viewable,
                         "the reminder box is not shown again")

    def test_mid_play_f5_meets_the_page_then_retries_stay_few_and_f5_asks_at_once(self):
        main = self.reach_main_window()
        self.wait_for_request(GAME_PATH)
        self.assertGameShows(main)

        refusing = self.refusing_portal()
        self.press("F5")
        self.assertCentredPageInSkinColours(main, "mid-play")
        # Retries come 2, 6 and 14 s after the first failure: F5 between the
        # second and third is answered at once, off the schedule.
        wait_for(lambda: len(refusing.requests) >= 3, timeout=15, message="two retries")
        pressed = time.monotonic()
        self.press("F5")
        wait_for(lambda: refusing.requests[-1] > pressed, timeout=2, message="F5's request")
        time.sleep(max(0.0, refusing.requests[0] + 18 - time.monotonic()))
        # In 18 s: the first F5, retries 2 and 6 s later, the second F5 and
        # its retries 2 and 6 s later.
        self.assertLessEqual(len(refusing.requests), 6, refusing.requests)

        refusing.close()
        self.portal_comes_back()
        self.wait_for_request(GAME_PATH, timeout=70)
        self.assertGameShows(main)

    def test_a_game_page_cut_short_every_time_is_asked_for_no_more_than_in_an_outage(self):
        # WebKit takes what came before the drop for the whole page; were it a failure, the
        # retries would come at 0, 2, 6 and 14 s, as in any outage, and never every 2 s.
        self.portal.routes[GAME_PATH] = cut_short
        self.reach_main_window()
        self.wait_for_request(GAME_PATH)
        time.sleep(20)
        self.assertLessEqual(self.portal.count(GAME_PATH), 5)

    def test_a_game_page_that_sends_itself_to_a_dead_site_stays(self):
        self.portal.routes[GAME_PATH] = leaves_for_a_dead_site
        main = self.reach_main_window()
        self.assertGameShows(main)
        time.sleep(15)
        self.assertGameShows(main)
        self.assertEqual(self.portal.count(GAME_PATH), 1, "a dead site elsewhere is no outage of the portal's")

    def test_a_page_the_portal_sends_with_an_error_status_shows_as_sent(self):
        self.portal.routes[GAME_PATH] = server_error
        main = self.reach_main_window()
        wait_for(lambda: close_enough(self.pixel(self.screenshot(), main.x + 400, main.y + 400),
                                      SERVER_ERROR_COLOUR, 2),
                 message="the portal's error page")
        time.sleep(5)
        self.assertEqual(self.portal.count(GAME_PATH), 1, "an answer is not retried")


if __name__ == "__main__":
    unittest.main()
