"""A private X display and its windows, for the scripts, benchmarks and tests
that drive the program under Xvfb."""
import os
import re
import subprocess


def start_display(*server_args):
    """Starts Xvfb on a free display, with server_args added to its command
    line; returns (process, ":N") once it accepts clients."""
    # Without -noreset the server resets once the last client has gone, and
    # the next program's first connection may land in the middle of it.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset", *server_args], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError(f"Xvfb ended (status {xvfb.wait()}) before it gave its display")
    return xvfb, ":" + number


def program_env(display, **extra):
    """The environment for a program on that display: X11 only, no accessibility bus."""
    env = dict(os.environ, DISPLAY=display, GDK_BACKEND="x11", NO_AT_BRIDGE="1", **extra)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def viewable_window(env, pattern):
    """(id, x, y, width, height) of the first viewable top-level window whose
    xwininfo line matches pattern after its id; None when there is none."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True).stdout
    for wid in re.findall(r"^\s+(0x[0-9a-f]+) " + pattern, tree, re.M):
        info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True).stdout
        if "IsViewable" in info:
            return (wid, *window_geometry(info))
    return None


def window_geometry(info):
    """(x, y, width, height) of a window from what `xwininfo -id` printed."""
    value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
    return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))
