"""Every close is obeyed, round after round, on one display and one home, as
a player's day goes: starts ended by the session, other programs coming and
going, some of them holding F5, and journeys to the game that end with a
close. The program runs as on a desktop, with a session bus and the
accessibility bridge; on an idle machine, and on a busy one (two processes
spinning on the cores) with and without a window manager.
QUORVANE_SOAK_ROUNDS sets how many rounds and QUORVANE_SOAK_SEED their order;
scripts/soak-close runs many."""
import os
import random
import signal
import subprocess
import time
import unittest

from harness import GAME_PATH, Session, plain_run_only, process_state, wait_for

ROUNDS = int(os.environ.get("QUORVANE_SOAK_ROUNDS", "3"))
CLOSE_LIMIT = 2.0


class CloseSoakTest(Session):
    def setUp(self):
        super().setUp()
        self.random = random.Random(os.environ.get("QUORVANE_SOAK_SEED", "soak"))
        # As on a player's desktop: a session bus, and the accessibility bridge on.
        self.env.pop("NO_AT_BRIDGE")
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        bus.stdout.close()

    def other_program(self, holding_f5):
        """Another X client: an F5 holder, or a window that takes the focus."""
        if holding_f5:
            holder = self.spawn([os.environ["QUORVANE_X11_HELPER"], "grab-f5"], stdout=subprocess.PIPE,
                                text=True)
            self.assertEqual(holder.stdout.readline().strip(), "grabbed")
            return holder
        return self.spawn(["xmessage", "-geometry", f"+{self.random.randrange(900)}+700", "another program"])

    def focus_program(self, other):
        window = wait_for(lambda: self.xdotool("search", "--sync", "--pid", str(other.pid), "--name",
                                               "xmessage").split(), message="xmessage")[0]
        self.xdotool("windowfocus", "--sync", window)

    def end(self, process):
        if process.poll() is None:
            process.kill()
            process.wait()
        if process.stdout:
            process.stdout.close()

    def programs_left(self):
        """The program's processes, its WebKit helpers included, orphans too:
        whatever runs from the program's copy or WebKit's folder in this home."""
        home = ("HOME=" + self.env["HOME"]).encode() + b"\0"
        left = []
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                exe = os.readlink(f"/proc/{entry}/exe")
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    mine = home in environ.read()
            except OSError:
                continue
            ours = exe.startswith(self.directory) or "webkit2gtk" in exe
            if mine and ours and process_state(int(entry)) not in (None, "Z"):
                left.append(f"{entry} {exe}")
        return left

    def expect_only_the_loading_window(self):
        loading = self.loading_window()
        self.assertEqual([(w.x, w.y, w.width, w.height) for w in self.viewable()],
                         [(loading.x, loading.y, loading.width, loading.height)],
                         "a start maps the loading window and nothing else")

    def start_ended_by_the_session(self):
        """A start that the session ends with SIGTERM at any moment of its
        first seconds, maybe while another program holds F5."""
        holder = self.other_program(holding_f5=True) if self.random.random() < 0.5 else None
        self.start_program()
        if self.random.random() < 0.5:
            self.expect_only_the_loading_window()
        time.sleep(self.random.uniform(0, 2.5))
        self.app.send_signal(signal.SIGTERM)
        self.app.wait(timeout=10)
        wait_for(lambda: not self.programs_left(), timeout=10,
                 message="the program's processes to end after SIGTERM")
        if holder:
            self.end(holder)

    def journey_ended_by_a_close(self):
        """Launch, dismiss the reminder, F5 with another program focused, close."""
        holder = self.other_program(holding_f5=True) if self.random.random() < 0.3 else None
        visits = self.portal.count(GAME_PATH)
        self.start_program()
        self.expect_only_the_loading_window()
        main, box = self.launch()
        self.wait_for_request(GAME_PATH, count=visits + 1)
        self.dismiss(box)
        if holder:
            self.end(holder)
            time.sleep(0.2)
        other = self.other_program(holding_f5=False)
        self.focus_program(other)
        self.press("F5")
        # The close comes in the middle of the reload as often as after it.
        if not holder and self.random.random() < 0.5:
            self.wait_for_request(GAME_PATH, count=visits + 2)
        name, close = self.random.choice(self.close_paths())
        with self.subTest(close=name):
            self.assert_closes_cleanly(main, lambda: close(main), limit=CLOSE_LIMIT)
        wait_for(lambda: not self.programs_left(), timeout=3, message="the program's processes to end")
        self.end(other)

    def soak(self):
        for round_number in range(ROUNDS):
            with self.subTest(round=round_number):
                for _ in range(self.random.randrange(1, 3)):
                    self.start_ended_by_the_session()
                self.journey_ended_by_a_close()

    def test_on_an_idle_machine(self):
        self.soak()

    @plain_run_only
    def test_on_a_busy_machine(self):
        self.keep_cores_busy()
        self.soak()

    @plain_run_only
    def test_on_a_busy_machine_under_a_window_manager(self):
        self.start_window_manager()
        self.keep_cores_busy()
        self.soak()


if __name__ == "__main__":
    unittest.main()
