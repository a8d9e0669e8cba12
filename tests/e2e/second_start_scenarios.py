"""A second start while the program runs, as the Linux and the Wine harness
both drive it: it ends with 0 and brings the running program's window
forward, showing nothing of its own; starts at the same moment leave one
program."""
import os
import re
import subprocess
import time

from harness import wait_for


class SecondStarts:
    """For Session classes: the same program started once more, from the
    test's program folder."""

    # A second start ends within this many seconds; Linux asks for less.
    SECOND_START_LIMIT = 30

    def setUp(self):
        super().setUp()
        self.program_path = os.path.join(self.directory, os.path.basename(self.program))

    def start_second(self):
        return self.spawn(self.program_command(self.program_path),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start_again(self):
        """Starts the program once more and waits for it to end; returns its
        exit code and how long it ran."""
        started = time.monotonic()
        second = self.start_second()
        # However short the limit, a slow start is let end before the test goes on.
        waited = max(10, self.SECOND_START_LIMIT)
        try:
            code = second.wait(timeout=waited)
        except subprocess.TimeoutExpired:
            self.fail(f"a second start still runs after {waited} s")
        return code, time.monotonic() - started


class SecondStartScenarios(SecondStarts):
    """Mixed into a harness's session. It may give another program's window
    the keyboard in hand_the_keyboard_to(window_id) and check that the running
    window takes it back in has_the_keyboard(window), and list the
    environments that the racing starts meet in conditions()."""

    # Seconds until a start shows its loading window, until one of two racing
    # starts gives way and until the running window comes forward: Wine is slower.
    LOADING_TIMEOUT = 60
    RACE_TIMEOUT = 10
    FORWARD_TIMEOUT = 5

    def conditions(self):
        """(name, prepare()) for each environment the racing starts meet."""
        return [("as given", lambda: None)]

    def hand_the_keyboard_to(self, window_id):
        pass

    def has_the_keyboard(self, window):
        return True

    def above(self, upper, lower):
        """Whether window id upper is stacked above lower (both top-level, no window manager)."""
        # xwininfo lists the root's children from the top of the stack down.
        order = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+)", self.run_tool("xwininfo", "-root", "-children"), re.M)]
        return order.index(int(upper, 16)) < order.index(int(lower, 16))

    def window_of(self):
        """The window of another program (xmessage), once it shows."""
        found = wait_for(lambda: self.xdotool("search", "--onlyvisible", "--name", "^xmessage$").split(),
                         message="another program's window")[-1]
        return hex(int(found))

    def expect_second_start_hands_over(self, window):
        """A second start ends with 0 in time and the running window comes
        forward over another program's window in front of it."""
        other = self.spawn(["xmessage", "-geometry", f"{window.width}x{window.height}+{window.x}+{window.y}",
                            "another program"])
        try:
            cover = self.window_of()
            # Without a window manager the newest window maps on top.
            self.assertTrue(self.above(cover, window.id))
            self.hand_the_keyboard_to(cover)
            code, took = self.start_again()
            self.assertEqual(code, 0)
            self.assertLess(took, self.SECOND_START_LIMIT)
            wait_for(lambda: self.above(window.id, cover) and self.has_the_keyboard(window),
                     timeout=self.FORWARD_TIMEOUT, message="the running window to come forward")
            self.assertIsNone(self.app.poll(), "the running program goes on")
        finally:
            other.kill()
            other.wait()

    def hand_over_in_the_loading_window(self):
        """Starts the program and checks a second start in its loading window; returns that window."""
        self.start_program()
        loading = self.loading_window(timeout=self.LOADING_TIMEOUT)
        with self.subTest(state="loading window"):
            self.expect_second_start_hands_over(loading)
            self.assertEqual([w.name for w in self.viewable(self.any_copy)], [""], "only the loading window shows")
        return loading

    def test_a_second_start_ends_and_the_running_window_comes_forward(self):
        self.hand_over_in_the_loading_window()

    def test_starts_at_the_same_moment_leave_one_program(self):
        for name, prepare in self.conditions():
            with self.subTest(conditions=name):
                prepare()
                starts = [self.start_program(), self.start_second()]
                ended = wait_for(lambda: [p for p in starts if p.poll() is not None], timeout=self.RACE_TIMEOUT,
                                 message="one of the two starts to end")
                self.assertEqual([p.returncode for p in ended], [0])
                self.app = next(p for p in starts if p is not ended[0])
                self.loading_window(timeout=self.LOADING_TIMEOUT)
                time.sleep(1)
                self.assertEqual([w.name for w in self.viewable(self.any_copy)], [""], "one loading window shows")
                self.assertIsNone(self.app.poll(), "the other start runs on")
                self.app.terminate()
                self.app.wait(timeout=10)
