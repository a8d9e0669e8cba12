"""Makes the 32-bit Wine prefix the suite runs in, once per build tree.

Wine draws the window frames itself (unmanaged windows: the engine's title
bar shows, and hiding a window costs nothing), and a Chinese font stands in
behind Tahoma so the program's texts do not show as boxes.
"""
import os
import shutil
import subprocess
import sys

from wine_environment import FONT_FILE, PREFIX, wine_environment

MARKER = os.path.join(PREFIX, "quorvane-ready")
REGISTRY = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]
"Tahoma"="{font},WenQuanYi Micro Hei"
"Microsoft Sans Serif"="{font},WenQuanYi Micro Hei"
"""


def run(*args, env):
    subprocess.run(list(args), env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def main():
    if os.path.exists(MARKER):
        return 0
    shutil.rmtree(PREFIX, ignore_errors=True)
    env = wine_environment(display="")
    run("wineboot", "-i", env=env)
    run("wineserver", "-w", env=env)
    fonts = os.path.join(PREFIX, "drive_c", "windows", "Fonts")
    shutil.copy(FONT_FILE, fonts)
    settings = os.path.join(PREFIX, "quorvane-settings.reg")
    with open(settings, "w", encoding="ascii") as out:
        out.write(REGISTRY.format(font=os.path.basename(FONT_FILE)))
    run("wine", "regedit", settings, env=env)
    run("wineserver", "-w", env=env)
    open(MARKER, "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
