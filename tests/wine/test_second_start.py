"""A second start under Wine brings the running program forward and ends
with 0, showing nothing of its own; starts at the same moment leave one."""
import os
import subprocess
import time
import unittest

from wine_session import WineSession, wait_for


class SecondStartTest(WineSession):
    def start_again(self):
        """Starts the same program once more; returns its exit code once it ends."""
        target = os.path.join(self.directory, os.path.basename(self.program))
        second = self.spawn(["wine", target], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return second.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("a second start still runs after 30 s")

    def test_a_second_start_ends_and_the_running_window_comes_forward(self):
        self.start_program()
        loading = self.loading_window(timeout=40)
        other = self.spawn(["xmessage", "-geometry", f"{loading.width}x{loading.height}+{loading.x}+{loading.y}",
                            "another program"])
        wait_for(lambda: self.xdotool("search", "--onlyvisible", "--name", "^xmessage$").strip(),
                 message="another program's window")
        self.xdotool("windowfocus", "--sync", self.xdotool("search", "--name", "^xmessage$").split()[-1])
        self.assertEqual(self.start_again(), 0)
        wait_for(lambda: int(self.xdotool("getwindowfocus").strip() or 0) == int(loading.id, 16),
                 timeout=10, message="the loading window to take the focus")
        self.assertEqual([w.name for w in self.viewable(self.any_copy)], [""], "only the loading window shows")
        self.assertIsNone(self.app.poll(), "the running program goes on")
        other.kill()

    def test_starts_at_the_same_moment_leave_one_program(self):
        starts = [self.start_program(),
                  self.spawn(["wine", os.path.join(self.directory, os.path.basename(self.program))],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        ended = wait_for(lambda: [p for p in starts if p.poll() is not None], timeout=40,
                         message="one of the two starts to end")
        self.assertEqual([p.returncode for p in ended], [0])
        self.app = next(p for p in starts if p is not ended[0])
        self.loading_window(timeout=40)
        time.sleep(1)
        self.assertEqual([w.name for w in self.viewable(self.any_copy)], [""], "one loading window shows")
        self.assertIsNone(self.app.poll())


if __name__ == "__main__":
    unittest.main()
