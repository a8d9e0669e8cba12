"""A second start while the program runs brings the running program's window
to the front and ends at once with 0, showing nothing of its own; starts
that race each other leave exactly one program. With a session bus, without
one, and under a window manager."""
import os
import re
import subprocess
import time
import unittest

from harness import GAME_PATH, Session, wait_for

# The second start ends this soon; the sanitizer build starts more slowly.
SECOND_START_LIMIT = 3.0 if "LSAN_OPTIONS" in os.environ else 1.0


class SecondStartTest(Session):
    def setUp(self):
        super().setUp()
        self.program_path = os.path.join(self.directory, os.path.basename(self.program))

    def with_session_bus(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        bus.stdout.close()

    def without_session_bus(self):
        # As in a bare X session: no bus, and none started on demand either.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"

    def start_again(self):
        """Starts the same program once more and waits for it to end; returns
        its exit code and how long it ran."""
        started = time.monotonic()
        second = self.spawn([self.program_path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            code = second.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.fail("a second start still runs after 10 s")
        return code, time.monotonic() - started

    def cover(self, window):
        """Another program's window on top of window; returns its id."""
        other = self.spawn(["xmessage", "-geometry", f"{window.width}x{window.height}+{window.x}+{window.y}",
                            "another program"])
        cover = self.window_of()
        self.assertTrue(self.above(cover, window.id))
        return other, cover

    def window_of(self):
        """The window of another program (xmessage), once it shows."""
        found = wait_for(lambda: self.xdotool("search", "--onlyvisible", "--name", "^xmessage$").split(),
                         message="another program's window")[-1]
        return hex(int(found))

    def above(self, upper, lower):
        """Whether upper is stacked above lower (both top-level, no window manager)."""
        # xwininfo lists the root's children from the top of the stack down.
        order = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+)", self.run_tool("xwininfo", "-root", "-children"), re.M)]
        return order.index(int(upper, 16)) < order.index(int(lower, 16))

    def active_window(self):
        match = re.search(r"window id # (0x[0-9a-f]+)", self.run_tool("xprop", "-root", "_NET_ACTIVE_WINDOW"))
        return int(match.group(1), 16) if match else None

    def expect_second_start_hands_over(self, window):
        """A second start ends with 0 at once and the running window comes up over a covering one."""
        other, cover = self.cover(window)
        try:
            code, took = self.start_again()
            self.assertEqual(code, 0)
            self.assertLess(took, SECOND_START_LIMIT)
            wait_for(lambda: self.above(window.id, cover), timeout=5, message="the running window to come forward")
            self.assertIsNone(self.app.poll(), "the running program goes on")
        finally:
            other.kill()
            other.wait()

    def hand_over_in_every_state(self):
        self.start_program()
        loading = self.loading_window()
        with self.subTest(state="loading window"):
            self.expect_second_start_hands_over(loading)
            self.assertEqual([w.name for w in self.viewable(self.any_copy)], [""], "only the loading window shows")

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

    def test_starts_at_the_same_moment_leave_one_program(self):
        for bus in (self.with_session_bus, self.without_session_bus):
            with self.subTest(bus=bus.__name__):
                bus()
                starts = [self.start_program(),
                          self.spawn([self.program_path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
                ended = wait_for(lambda: [p for p in starts if p.poll() is not None], timeout=10,
                                 message="one of the two starts to end")
                self.assertEqual([p.returncode for p in ended], [0])
                self.app = next(p for p in starts if p is not ended[0])
                self.loading_window()
                time.sleep(1)
                self.assertEqual([w.name for w in self.viewable(self.any_copy)], [""], "one loading window shows")
                self.assertIsNone(self.app.poll(), "the other start runs on")
                self.app.terminate()
                self.app.wait(timeout=10)

if __name__ == "__main__":
    unittest.main()
