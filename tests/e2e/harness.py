"""Drives the real program under Xvfb against a loopback game portal.

Each Session owns an X display, an HTTP server on 127.0.0.1 that records
every request, and a fresh program directory holding a copy of the program.
"""
import faulthandler
import http.server
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from xdisplay import program_env, start_display, window_geometry  # noqa: E402

PROGRAM = os.environ["QUORVANE_PROGRAM"]
PORT = int(os.environ["QUORVANE_PORTAL_PORT"])
X11_HELPER = os.environ.get("QUORVANE_X11_HELPER", "")
PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
GAME_PATH = "/flash/91800.htm"
REMINDER_TITLE = "Tobrin提示您："
NOBODY = 65534
TITLE_BAR_ROWS = 44
CLOSE_BUTTON_COLUMNS = 44  # the close button is the rightmost, and narrower than this
# How long the pages may take to unload after a close, before the program ends anyway.
UNLOAD_LIMIT = 2.0
MAIN_CAPTION = "QuorvaneIIStelmire桌面版 ByTobrin QQ" + os.environ.get(
    "QUORVANE_AUTHOR_QQ", "0000000000") + "   F5刷新网页哦~"


# A desktop tool that takes longer than this has hung, and takes the test
# with it: the test fails naming the tool instead.
TOOL_TIMEOUT = 60
# A test still running after this long has hung somewhere: it reports where
# each of its threads waits and what every process is doing, for the log.
STALL_REPORT_AFTER = 240


# The sanitizer run checks memory, not how the program holds up on a busy
# machine or over many rounds: the plain run covers those.
SANITIZED = bool(os.environ.get("QUORVANE_SANITIZED"))
plain_run_only = unittest.skipIf(SANITIZED, "the run without sanitizers covers it")


def wait_for(condition, timeout=20.0, interval=0.05, message="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + message)
        time.sleep(interval)


def process_state(pid):
    """The state letter of a process (R, S, Z, ...), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def answer(request, body, content_type="text/html; charset=utf-8", headers=(), status=200):
    """Answers a portal route's request with body, whole."""
    request.send_response(status)
    request.send_header("Content-Type", content_type)
    for name, value in headers:
        request.send_header(name, value)
    request.send_header("Content-Length", str(len(body)))
    request.end_headers()
    request.wfile.write(body)


class Portal(http.server.ThreadingHTTPServer):
    """Serves the test pages and remembers what was asked for."""

    def __init__(self, root):
        self.requests = []
        self.headers = []  # (path, request headers) of every GET
        self.lock = threading.Lock()
        # Dynamic pages of a test: path without query -> handler(request) that answers it.
        self.routes = {}
        root_dir = root

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=root_dir, **kwargs)

            def do_GET(self):
                with server.lock:
                    server.requests.append(("GET", self.path, self.headers.get("User-Agent", "")))
                    server.headers.append((self.path, self.headers))
                    route = server.routes.get(self.path.split("?", 1)[0])
                if route:
                    route(self)
                    return
                if self.path.startswith(("/scroll", "/wheel")):
                    self.send_response(204)
                    self.end_headers()
                    return
                super().do_GET()

            def do_POST(self):
                """A form the page sends: only a test's own routes take one."""
                with server.lock:
                    server.requests.append(("POST", self.path, self.headers.get("User-Agent", "")))
                    route = server.routes.get(self.path.split("?", 1)[0])
                if route:
                    route(self)
                    return
                self.send_error(405)

            def end_headers(self):
                # Like a portal's dynamic pages: every visit asks the server again.
                self.send_header("Cache-Control", "no-cache")
                super().end_headers()

            def log_message(self, *args):
                pass

        server = self
        super().__init__(("127.0.0.1", PORT), Handler)
        self.daemon_threads = True
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def paths(self):
        with self.lock:
            return [path for _, path, _ in self.requests]

    def count(self, path):
        return sum(1 for p in self.paths() if p == path)

    def cookies_sent(self, path):
        """The Cookie header of every GET of path, in order."""
        with self.lock:
            return [headers.get("Cookie", "") for p, headers in self.headers if p == path]


class Window:
    def __init__(self, wid, name, x, y, width, height, viewable):
        self.id, self.name = wid, name
        self.x, self.y, self.width, self.height = x, y, width, height
        self.viewable = viewable

    def __repr__(self):
        return f"Window({self.id}, {self.name!r}, {self.width}x{self.height}+{self.x}+{self.y}, viewable={self.viewable})"


class Session(unittest.TestCase):
    """Base class: one display and one portal per test."""

    program = PROGRAM
    pages = PAGES

    def setUp(self):
        self.processes = []
        self.directory = tempfile.mkdtemp(prefix="quorvane-e2e-")
        self.addCleanup(shutil.rmtree, self.directory, True)
        self.start_display()
        self.portal = Portal(self.pages)
        self.addCleanup(self.portal.server_close)
        self.addCleanup(self.portal.shutdown)
        self.app = None
        self.window_manager = False
        stall_report = threading.Timer(STALL_REPORT_AFTER, report_stall)
        stall_report.daemon = True
        stall_report.start()
        self.addCleanup(stall_report.cancel)

    def tearDown(self):
        if self.app and self.failed():
            self.report_program_output()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
                process.wait()
        self.end_what_the_test_left()

    def end_what_the_test_left(self):
        """Whatever still runs in this test's home: the accessibility bus that a session bus
        starts, say, which outlives the bus."""
        home = ("HOME=" + self.env["HOME"]).encode() + b"\0"
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if home not in environ.read():
                        continue
                os.kill(int(entry), signal.SIGKILL)
            except OSError:
                continue

    def failed(self):
        result = self._outcome.result
        return any(test is self for test, _ in result.failures + result.errors)

    def report_program_output(self):
        """What the program printed, for the failure's report."""
        self.log.flush()
        with open(self.log.name, errors="replace") as log:
            tail = log.readlines()[-60:]
        sys.stderr.write(f"--- program (exit status {self.app.poll()}), last lines of its output:\n")
        sys.stderr.write("".join(tail) + "--- end of program output\n")

    # -- display ---------------------------------------------------------
    def start_display(self):
        xvfb, display = start_display()
        self.processes.append(xvfb)
        # A home of its own per test: no cache or cookies carry over from one test to the next.
        home = os.path.join(self.directory + "-home")
        os.makedirs(home)
        self.addCleanup(shutil.rmtree, home, True)
        self.env = program_env(display, HOME=home, XDG_CACHE_HOME=os.path.join(home, ".cache"),
                               XDG_DATA_HOME=os.path.join(home, ".local/share"),
                               XDG_CONFIG_HOME=os.path.join(home, ".config"))

    def start_window_manager(self):
        """Openbox on the display, as on a player's desktop; returns once it manages windows."""
        self.spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "window id #" in self.run_tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                 message="openbox to manage the display")
        self.window_manager = True

    def keep_cores_busy(self, count=2):
        """Processes that spin for the rest of the test, as other work on a player's machine."""
        for _ in range(count):
            self.spawn(["sh", "-c", "while :; do :; done"])

    def spawn(self, args, **kwargs):
        process = subprocess.Popen(args, env=self.env, **kwargs)
        self.processes.append(process)
        return process

    def run_tool(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, check=False,
                              timeout=TOOL_TIMEOUT).stdout

    # -- program ---------------------------------------------------------
    def start_program(self, directory=None):
        directory = directory or self.directory
        target = os.path.join(directory, os.path.basename(self.program))
        shutil.copy2(self.program, target)
        # A file, not a pipe: nobody reads it during the run, and a full pipe would block the program.
        self.log = open(f"{self.directory}.{len(self.processes)}.log", "w")
        self.addCleanup(os.remove, self.log.name)
        self.addCleanup(self.log.close)
        self.app = self.spawn(self.program_command(target), stdout=self.log, stderr=subprocess.STDOUT)
        return self.app

    def program_command(self, target):
        """How the copied program starts; a suite may run it through a loader."""
        return [target]

    def run_as_nobody(self):
        """Runs the program as an unprivileged player who owns the home, as a
        real one does; the program's directory stays root's."""
        for root, dirs, files in os.walk(self.env["HOME"]):
            for name in dirs + files + [""]:
                os.chown(os.path.join(root, name), NOBODY, NOBODY)
        os.chmod(self.directory, 0o755)
        self.program_command = lambda target: ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}",
                                               "--clear-groups", target]
        self.share_sanitizer_suppressions()

    def share_sanitizer_suppressions(self):
        """A sanitizer build reads its suppressions as the program's user: the
        checkout may be private to its owner, so that user gets a readable copy."""
        options = self.env.get("LSAN_OPTIONS", "")
        match = re.search(r"suppressions=([^:]+)", options)
        if not match:
            return
        handle, copy = tempfile.mkstemp(prefix="quorvane-lsan-", suffix=".supp")
        self.addCleanup(os.remove, copy)
        with os.fdopen(handle, "wb") as out, open(match.group(1), "rb") as source:
            out.write(source.read())
        os.chmod(copy, 0o644)
        self.env["LSAN_OPTIONS"] = options.replace(match.group(0), "suppressions=" + copy)

    def exit_code(self, timeout=10):
        return self.app.wait(timeout=timeout)

    def descendants(self, pid=None):
        """Every live process below pid (the program by default)."""
        parents = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
                except (OSError, IndexError, ValueError):
                    pass
        found, frontier = set(), {pid or self.app.pid}
        while frontier:
            children = {child for child, parent in parents.items() if parent in frontier}
            found |= children
            frontier = children
        return found

    def assert_ends_cleanly(self, helpers, code=0):
        """The program exits with code and leaves none of its helper processes behind."""
        self.assertEqual(self.exit_code(), code)
        wait_for(lambda: not any(process_state(pid) not in (None, "Z") for pid in helpers),
                 timeout=10, message=f"helper processes {helpers} to end")

    # -- windows ---------------------------------------------------------
    def toplevels(self, owner=None):
        """The program's top-level windows, mapped or not; owner(pid) picks
        another set of processes' windows."""
        owner = owner or self.owns
        # A window manager puts each window inside a frame of its own.
        out = self.run_tool("xwininfo", "-root", "-tree" if self.window_manager else "-children")
        windows = []
        for match in re.finditer(r"^\s+(0x[0-9a-f]+) (.*?): \(.*?\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", out, re.M):
            wid = match.group(1)
            pid = re.search(r"= (\d+)", self.run_tool("xprop", "-id", wid, "_NET_WM_PID"))
            if not pid or not owner(int(pid.group(1))):
                continue
            info = self.run_tool("xwininfo", "-id", wid)
            if "Map State" not in info:
                continue  # gone since the listing
            name = match.group(2)
            name = "" if name == "(has no name)" else name.strip('"')
            geometry = window_geometry(info)
            windows.append(Window(wid, name, *geometry, "IsViewable" in info))
        return windows

    def owns(self, pid):
        """Whether a window with this _NET_WM_PID belongs to the program."""
        return pid == self.app.pid

    def window_named(self, name):
        for window in self.toplevels():
            if window.name == name:
                return window
        return None

    def any_copy(self, pid):
        """Whether pid is any process the test started, every copy of the program among them."""
        return any(process.pid == pid for process in self.processes)

    def viewable(self, owner=None):
        return [w for w in self.toplevels(owner) if w.viewable and w.width > 1]

    def loading_window(self, timeout=60):
        def shown():
            if self.app.poll() is not None:
                raise AssertionError(f"the program ended with status {self.app.returncode} before its loading window showed")
            return next((w for w in self.viewable() if w.name == ""), None)
        return wait_for(shown, timeout, message="the loading window")

    def main_window(self):
        return self.window_named(MAIN_CAPTION)

    # -- the journey -----------------------------------------------------
    def launch(self):
        """Clicks the launch button; returns the main window and the reminder box once both show."""
        loading = self.loading_window()
        self.click_at(loading.x + 216 + 64, loading.y + 64 + 16)
        main = wait_for(lambda: (w := self.main_window()) and w.viewable and w, timeout=30,
                        message="the main window")
        box = wait_for(lambda: self.window_named(REMINDER_TITLE), message="the reminder box")
        return main, box

    def reach_main_window(self):
        """Starts the program, launches and dismisses the reminder; returns the main window."""
        self.start_program()
        main, box = self.launch()
        self.dismiss(box)
        wait_for(lambda: not (w := self.window_named(REMINDER_TITLE)) or not w.viewable,
                 message="the reminder box to close")
        return main

    def dismiss(self, box):
        self.xdotool("windowfocus", "--sync", box.id)
        self.press("Return")

    def close_and_expect_clean_end(self, main):
        """Closes the main window; the program ends with code 0 and leaves no helper behind."""
        helpers = self.descendants()
        self.close_window(main.id)
        self.assert_ends_cleanly(helpers)

    # -- input -----------------------------------------------------------
    def xdotool(self, *args):
        return self.run_tool("xdotool", *args)

    def click_at(self, x, y, button=1):
        self.move_pointer(x, y)
        self.xdotool("click", str(button))

    def move_pointer(self, x, y):
        # `mousemove --sync` waits for the pointer to move, and so for its own
        # time limit when the pointer already rests there.
        location = dict(line.split("=", 1) for line in
                        self.xdotool("getmouselocation", "--shell").split())
        if (int(location["X"]), int(location["Y"])) != (x, y):
            self.xdotool("mousemove", "--sync", str(x), str(y))

    def press(self, key, window=None):
        if window:
            self.xdotool("key", "--window", window, key)
        else:
            self.xdotool("key", key)

    def close_window(self, wid):
        """A close request sent straight to the window, as a window manager sends it."""
        subprocess.run([X11_HELPER, "close", wid], env=self.env, check=True, timeout=TOOL_TIMEOUT)

    def close_button_centre(self, main):
        """The middle of what the title bar draws at its right end: every
        pixel there that differs from the bar's own colour in its row."""
        shot = self.screenshot()
        left = main.x + main.width - CLOSE_BUTTON_COLUMNS
        drawn = [(x, y) for y in range(main.y, main.y + TITLE_BAR_ROWS)
                 for x in range(left, main.x + main.width)
                 if sum(abs(a - b) for a, b in zip(self.pixel(shot, x, y), self.pixel(shot, left, y))) > 60]
        self.assertGreater(len(drawn), 20, "the title bar draws a close button at its right end")
        xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2

    def click_close_button(self, main):
        self.click_at(*self.close_button_centre(main))

    def close_by_window_manager(self, main):
        subprocess.run(["wmctrl", "-i", "-c", main.id], env=self.env, check=True, timeout=TOOL_TIMEOUT)

    def press_alt_f4(self, main):
        self.xdotool("windowactivate", "--sync", main.id)
        self.press("alt+F4")

    def client_leader(self, main):
        """GDK's client leader: a window that never shows but carries the
        program's name, class and process id, so that a tool that looks the
        program up that way finds it first."""
        return re.search(r"# (0x[0-9a-f]+)", self.run_tool("xprop", "-id", main.id, "WM_CLIENT_LEADER")).group(1)

    def single_instance_place(self, main):
        """The program's other window that never shows: the one that marks the running copy."""
        leader = int(self.client_leader(main), 16)
        place = [w for w in self.toplevels() if not w.viewable and int(w.id, 16) != leader]
        self.assertEqual(len(place), 1, "one more window of the program that never shows")
        return place[0].id

    def close_paths(self):
        """(name, close(window)) for every way a player closes a window on this display."""
        paths = [("title bar button", self.click_close_button),
                 ("close request", lambda window: self.close_window(window.id)),
                 ("close request to the client leader",
                  lambda window: self.close_window(self.client_leader(window))),
                 ("close request to the single-instance place",
                  lambda window: self.close_window(self.single_instance_place(window))),
                 # The session's end at logout.
                 ("SIGTERM", lambda window: self.app.send_signal(signal.SIGTERM)),
                 ("SIGHUP", lambda window: self.app.send_signal(signal.SIGHUP))]
        if self.window_manager:
            paths += [("wmctrl -c", self.close_by_window_manager), ("Alt+F4", self.press_alt_f4)]
        return paths

    def assert_closes_cleanly(self, main, close, limit=2.0):
        """close() takes the main window off the screen within limit seconds
        and ends the program with exit code 0 once its pages have unloaded,
        leaving no helper process and no stalled teardown."""
        helpers = self.descendants()
        close()
        started = time.monotonic()
        try:
            wait_for(lambda: not ((w := self.window_named(main.name)) and w.viewable), timeout=limit,
                     interval=0.02, message="the main window to leave the screen")
            code = self.app.wait(timeout=max(0.1, limit + UNLOAD_LIMIT - (time.monotonic() - started)))
        except (AssertionError, subprocess.TimeoutExpired) as failure:
            left = self.window_named(main.name)
            self.app.kill()
            self.app.wait()
            self.fail(f"{failure}; the program still runs {time.monotonic() - started:.1f} s after the close; "
                      f"main window now {left}")
        self.assertEqual(code, 0)
        self.log.flush()
        with open(self.log.name, errors="replace") as log:
            output = log.read()
        self.assertNotIn("teardown stalled", output)
        # The game view drew all along: it never needed a new web process.
        self.assertNotIn("stopped drawing", output)
        wait_for(lambda: not any(process_state(pid) not in (None, "Z") for pid in helpers),
                 timeout=10, message=f"helper processes {helpers} to end")

    # -- pixels ----------------------------------------------------------
    def screenshot(self, path=None):
        """The whole screen as (width, height, rgb bytes); optionally saved as PNG."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, check=True, timeout=TOOL_TIMEOUT).stdout
        if path:
            subprocess.run(["convert", "ppm:-", path], input=data, check=True)
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        width, height = int(header.group(1)), int(header.group(2))
        return width, height, data[header.end():]

    @staticmethod
    def pixel(shot, x, y):
        width, _, pixels = shot
        offset = (y * width + x) * 3
        return tuple(pixels[offset:offset + 3])

    def loading_colours(self):
        """Trough and button colours of the loading window, sampled away from any text."""
        loading = self.loading_window()
        shot = wait_for(lambda: (s := self.screenshot()) and
                        self.pixel(s, loading.x + 6, loading.y + 28) != (0, 0, 0) and s,
                        message="the loading window painted")
        return (self.pixel(shot, loading.x + 6, loading.y + 28),
                self.pixel(shot, loading.x + 216 + 5, loading.y + 64 + 16))

    def wait_for_request(self, path, count=1, timeout=20):
        wait_for(lambda: self.portal.count(path) >= count, timeout, message=f"{count} x GET {path}")


def report_stall():
    sys.stderr.write(f"--- the test still runs after {STALL_REPORT_AFTER} s; where its threads wait:\n")
    faulthandler.dump_traceback(all_threads=True)
    sys.stderr.write("--- every process:\n")
    sys.stderr.write(subprocess.run(["ps", "-eo", "pid,ppid,stat,wchan:32,etime,args", "--forest"],
                                    capture_output=True, text=True, check=False).stdout)
    sys.stderr.flush()


def close_enough(actual, expected, tolerance=12):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))
