#!/usr/bin/env python3
"""Launch-sequence wall time, from the click to the main window mapped.

Usage: run_launch_bench.py <build dir> [runs]
Starts the timing build of the program under its own Xvfb several times,
clicks the launch button, and reports the time until the main window is
mapped as a ratio to 150 x 40 ms, plus the median work per step outside
the pauses as measured inside the program.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from xdisplay import program_env, start_display, viewable_window  # noqa: E402

LIMIT = 150 * 0.040


def one_run(program, closer, env):
    directory = tempfile.mkdtemp(prefix="quorvane-bench-")
    try:
        target = os.path.join(directory, os.path.basename(program))
        shutil.copy2(program, target)
        app = subprocess.Popen([target], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        while not viewable_window(env, r'\(has no name\): \(.*\)\s+545x100'):
            time.sleep(0.05)
        time.sleep(0.5)
        subprocess.run(["xdotool", "mousemove", "--sync", "330", "130"], env=env)
        subprocess.run(["xdotool", "click", "1"], env=env)
        clicked = time.monotonic()
        while not (main := viewable_window(env, r'"QuorvaneIIStelmire')):
            time.sleep(0.005)
        elapsed = time.monotonic() - clicked
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        time.sleep(0.3)
        subprocess.run([closer, "close", main[0]], env=env)
        output, _ = app.communicate(timeout=10)
        return elapsed, output.strip()
    finally:
        shutil.rmtree(directory, True)


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    program = os.path.join(build, "bin", "launch_bench_program")
    closer = os.path.join(build, "bin", "x11_helper")
    xvfb, display = start_display()
    env = program_env(display)
    try:
        results = [one_run(program, closer, env) for _ in range(runs)]
    finally:
        xvfb.kill()
    times = [elapsed for elapsed, _ in results]
    for elapsed, inside in results:
        print(f"click to main window: {elapsed:.3f} s  (ratio {elapsed / LIMIT:.3f});  {inside}")
    median = statistics.median(times)
    print(f"median over {runs} runs: {median:.3f} s, ratio to {LIMIT:.3f} s: {median / LIMIT:.3f} (goal <= 1.01)")


if __name__ == "__main__":
    main()
