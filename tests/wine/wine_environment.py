"""Where the suite's Wine prefix lives and how Wine is started in it."""
import os

PREFIX = os.environ["QUORVANE_WINE_PREFIX"]
FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def wine_environment(display, base=None):
    env = dict(base or os.environ)
    env.update(WINEPREFIX=PREFIX, WINEARCH="win32", WINEDEBUG="-all",
               # No prompts to install Mono or Gecko.
               WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display)
    return env
