"""A second start on Linux: besides the scenarios both systems share (here
also with a session bus, without one, and under a window manager, where the
running window becomes active), it hands over in the progress strip and the
main window as well. One program per player on one data folder, whatever the
display: a start on another display says where the game is, and a start while
the program closes waits for it (and for its web engine) to end, then starts."""
import contextlib
import os
import re
import signal
import subprocess
import tempfile
import unittest

from harness import GAME_PATH, REMINDER_TITLE, Session, process_state, wait_for
from second_start_scenarios import SecondStarts, SecondStartScenarios
from xdisplay import start_display

# The second start ends this soon; the sanitizer build starts more slowly, the
# more so beside the plain suite on the same two cores (3.3 s seen there).
SECOND_START_LIMIT = 5.0 if "LSAN_OPTIONS" in os.environ else 1.0


class SecondStartTest(SecondStartScenarios, Session):
    SECOND_START_LIMIT = SECOND_START_LIMIT

    def conditions(self):
        return [(bus.__name__, bus) for bus in (self.with_session_bus, self.without_session_bus)]

    def with_session_bus(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        bus.stdout.close()

    def without_session_bus(self):
        # As in a bare X session: no bus, and none started on demand either.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"

    def active_window(self):
        match = re.search(r"window id # (0x[0-9a-f]+)", self.run_tool("xprop", "-root", "_NET_ACTIVE_WINDOW"))
        return int(match.group(1), 16) if match else None

    def hand_over_in_every_state(self):
        loading = self.hand_over_in_the_loading_window()

        self.click_at(loading.x + 216 + 64, loading.y + 64 + 16)
        with self.subTest(state="progress strip"):
            strip = wait_for(lambda: (w := self.loading_window()) and w.height == 56 and w, timeout=5,
                             message="the progress strip")
            self.expect_second_start_hands_over(strip)

        main = wait_for(lambda: (w := self.main_window()) and w.viewable and w, timeout=30, message="the main window")
        self.wait_for_request(GAME_PATH)
        with self.subTest(state="main window"):
            self.expect_second_start_hands_over(main)
        self.assertEqual(self.portal.count(GAME_PATH), 1, "the game page was asked for once")

    def test_with_a_session_bus(self):
        self.with_session_bus()
        self.hand_over_in_every_state()

    def test_without_a_session_bus(self):
        self.without_session_bus()
        self.hand_over_in_every_state()

    def test_under_a_window_manager_the_running_window_becomes_active(self):
        self.start_window_manager()
        self.start_program()
        loading = self.loading_window()
        other = self.spawn(["xmessage", "another program"])
        self.xdotool("windowactivate", "--sync", self.window_of())
        self.assertNotEqual(self.active_window(), int(loading.id, 16))
        code, _ = self.start_again()
        self.assertEqual(code, 0)
        wait_for(lambda: self.active_window() == int(loading.id, 16), timeout=5,
                 message="the loading window to become active")


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return ""


def running(pid):
    return process_state(pid) not in (None, "Z")


class OneProgramPerPlayerTest(SecondStarts, Session):
    """Two displays of one player (a remote session beside the local one), one home."""

    def setUp(self):
        super().setUp()
        xvfb, self.other_display = start_display()
        self.processes.append(xvfb)

    @contextlib.contextmanager
    def on(self, display):
        """Tools and starts inside the block act on display."""
        saved = self.env
        self.env = dict(saved, DISPLAY=display)
        try:
            yield
        finally:
            self.env = saved

    def web_engine(self, pid):
        """The web engine's processes below pid."""
        return [p for p in self.descendants(pid) if process_name(p).startswith("WebKit")]

    def box_of(self, second):
        """The message box of the second start, once it shows."""
        return wait_for(lambda: next((w for w in self.viewable(lambda pid: pid == second.pid)
                                      if w.name == REMINDER_TITLE), None),
                        timeout=30, message="the second start's message box")

    def expect_box_then_end(self, second):
        """The second start says why it does not start, runs no web engine, and ends with 0 at OK."""
        box = self.box_of(second)
        self.assertEqual([w.name for w in self.viewable(lambda pid: pid == second.pid)], [REMINDER_TITLE],
                         "nothing but the box")
        self.assertEqual(self.web_engine(second.pid), [], "no web engine of its own")
        self.xdotool("windowfocus", "--sync", box.id)
        self.press("Return")
        self.assertEqual(second.wait(timeout=10), 0)

    def test_a_start_on_another_display_says_the_game_is_open_on_another_screen(self):
        self.start_program()
        self.loading_window()
        with self.on(self.other_display):
            self.expect_box_then_end(self.start_second())
        self.assertIsNone(self.app.poll(), "the running program goes on")
        self.assertEqual([w.name for w in self.viewable()], [""], "its loading window still shows")

    def close_with_a_stalled_web_process(self):
        """Plays the game, stops its web processes so that the pages cannot
        unload and the teardown stalls, and closes the main window; returns
        the web engine's processes once the window has left the screen."""
        # A program file of its own: one that a process of an earlier round still runs cannot be replaced.
        directory = tempfile.mkdtemp(dir=self.directory)
        self.program_path = os.path.join(directory, os.path.basename(self.program))
        self.start_program(directory)
        main, _ = self.launch()
        self.wait_for_request(GAME_PATH)
        engine = self.web_engine(self.app.pid)
        web_processes = [p for p in engine if process_name(p).startswith("WebKitWebProces")]
        self.assertTrue(web_processes, "the game runs in a web process")
        for pid in web_processes:
            os.kill(pid, signal.SIGSTOP)
        self.close_window(main.id)
        wait_for(lambda: not ((w := self.main_window()) and w.viewable), timeout=2,
                 message="the main window to leave the screen")
        return engine

    def test_a_start_while_the_program_closes_waits_for_it_and_its_web_engine_then_starts(self):
        for where in ("the same display", "another display"):
            with self.subTest(where=where):
                engine = self.close_with_a_stalled_web_process()
                first = self.app
                display = self.env["DISPLAY"] if where == "the same display" else self.other_display
                with self.on(display):
                    self.app = self.start_second()
                    self.loading_window(timeout=30)
                    self.assertEqual([p for p in engine if running(p)], [],
                                     "the closing program's web engine ended before the second start showed")
                    self.assertIsNotNone(first.poll(), "the closing program ended first")
                    self.app.terminate()
                    self.app.wait(timeout=10)

    def test_a_start_while_the_program_stays_stuck_closing_says_so_and_ends(self):
        self.close_with_a_stalled_web_process()
        # Stopped within its pages' unloading: it never gets to end.
        self.app.send_signal(signal.SIGSTOP)
        try:
            for where in (self.env["DISPLAY"], self.other_display):
                with self.subTest(display=where), self.on(where):
                    self.expect_box_then_end(self.start_second())
        finally:
            self.app.send_signal(signal.SIGCONT)


if __name__ == "__main__":
    unittest.main()
