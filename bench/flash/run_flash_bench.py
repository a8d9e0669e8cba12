#!/usr/bin/env python3
"""The demo Flash game in the program: time to its first frame, and memory.

Usage: run_flash_bench.py <build dir> [runs]
Serves demo/ on loopback, starts the benchmark build of the program under
its own Xvfb with the build's Ruffle files, clicks the launch button and
reports, per run and as medians:
  - the time from the program's request for the game page to the first
    screenshot showing the movie's sky and star (screenshots are taken
    back to back, so the figure is late by up to one capture, also printed);
  - the resident memory of the program and all its descendants (WebKit's
    web and network processes) after the movie has played for a while.
"""
import http.server
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from xdisplay import program_env, start_display, viewable_window  # noqa: E402

GAME_PATH = "/flash/91800.htm"
SKY, STAR = (0x1E, 0x5A, 0xA0), (0xFF, 0xD8, 0x4A)
PLAYING_SECONDS = 5
TIMEOUT = 60


class Portal(http.server.ThreadingHTTPServer):
    """Serves demo/ and notes when the game page was asked for."""

    def __init__(self, port):
        self.page_requested = None
        portal = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=os.path.join(ROOT, "demo"), **kwargs)

            def do_GET(self):
                if self.path == GAME_PATH:
                    portal.page_requested = time.monotonic()
                super().do_GET()

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", port), Handler)
        self.daemon_threads = True
        threading.Thread(target=self.serve_forever, daemon=True).start()


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        return re.search(r"^" + name + r":\w+=(.*)$", cache.read(), re.M).group(1)


def wait_until(condition, message):
    deadline = time.monotonic() + TIMEOUT
    while not (value := condition()):
        if time.monotonic() > deadline:
            raise RuntimeError("timed out waiting for " + message)
        time.sleep(0.01)
    return value


def shows_movie(env, window):
    """Whether the window shows the movie's sky and star."""
    x, y, width, height = window
    data = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                           "-depth", "8", "ppm:-"], env=env, capture_output=True).stdout
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    pixels = data[header.end():]
    colours = [tuple(pixels[i:i + 3]) for i in range(0, len(pixels), 3 * 97)]
    near = lambda colour, target: all(abs(a - b) <= 12 for a, b in zip(colour, target))
    return (sum(near(c, SKY) for c in colours) > len(colours) / 2
            and any(near(c, STAR) for c in colours))


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    tree, pending = [], [pid]
    while pending:
        current = pending.pop()
        tree.append(current)
        pending += children.get(current, [])
    return tree


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            return int(re.search(r"^VmRSS:\s+(\d+)", status.read(), re.M).group(1))
    except (OSError, AttributeError):
        return 0


def one_run(build, program, portal, env):
    directory = tempfile.mkdtemp(prefix="quorvane-flash-bench-")
    try:
        os.makedirs(os.path.join(directory, "bin"))
        os.symlink(os.path.abspath(os.path.join(build, "share")), os.path.join(directory, "share"))
        target = os.path.join(directory, "bin", os.path.basename(program))
        shutil.copy2(program, target)
        portal.page_requested = None
        # A cold start each run: nothing from an earlier run's web cache.
        run_env = dict(env, XDG_CACHE_HOME=os.path.join(directory, "cache"),
                       XDG_DATA_HOME=os.path.join(directory, "data"))
        app = subprocess.Popen([target], env=run_env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        try:
            loading = wait_until(lambda: viewable_window(env, r'\(has no name\): \(.*\)\s+545x100'),
                                 "the loading window")
            subprocess.run(["xdotool", "mousemove", "--sync", str(loading[1] + 280),
                            str(loading[2] + 80), "click", "1"], env=env)
            main = wait_until(lambda: viewable_window(env, r'"QuorvaneIIStelmire'), "the main window")[1:]
            wait_until(lambda: portal.page_requested, "the game page request")
            captures = []

            def capture():
                started = time.monotonic()
                shown = shows_movie(env, main)
                captures.append(time.monotonic() - started)
                return shown and started

            first_frame = wait_until(capture, "the movie's first frame")
            time.sleep(PLAYING_SECONDS)
            memory = sum(resident_kib(pid) for pid in descendants(app.pid))
            return first_frame - portal.page_requested, statistics.median(captures), memory / 1024
        finally:
            app.kill()
            app.wait()
    finally:
        shutil.rmtree(directory, True)


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    program = os.path.join(build, "bin", "flash_bench_program")
    portal = Portal(int(cache_value(build, "QUORVANE_FLASH_BENCH_PORT")))
    xvfb, display = start_display()
    env = program_env(display)
    try:
        results = [one_run(build, program, portal, env) for _ in range(runs)]
    finally:
        xvfb.kill()
        portal.shutdown()
    for seconds, capture, mebibytes in results:
        print(f"page request to first frame: {seconds:.2f} s (capture {capture * 1000:.0f} ms);"
              f"  resident after {PLAYING_SECONDS} s playing: {mebibytes:.0f} MiB")
    print(f"median over {runs} runs: first frame {statistics.median(r[0] for r in results):.2f} s, "
          f"resident {statistics.median(r[2] for r in results):.0f} MiB")


if __name__ == "__main__":
    main()
