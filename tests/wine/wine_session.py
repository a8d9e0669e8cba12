"""The end-to-end harness with the Windows program run by Wine.

Windows are still found and driven on the X side; what only Windows can
do (the system's close command, file attributes) goes through window_tool.
"""
import os
import subprocess

from harness import REMINDER_TITLE, Session, wait_for
import themes
from wine_environment import wine_environment

WINDOW_TOOL = os.environ["QUORVANE_WINDOW_TOOL"]


class WineSession(Session):
    def start_display(self):
        super().start_display()
        self.env = wine_environment(self.env["DISPLAY"], self.env)

    def tearDown(self):
        super().tearDown()
        # Each test starts from a wineserver of its own display.
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)

    def program_command(self, target):
        return ["wine", target]

    def window_tool(self, *args):
        return subprocess.run(["wine", WINDOW_TOOL, *args], env=self.env, capture_output=True,
                              text=True, timeout=60, check=False)

    def reach_main_window(self):
        """Starts the program, launches and dismisses the reminder; returns the main window."""
        self.start_program()
        loading = self.loading_window(timeout=40)
        self.click_at(loading.x + 216 + 64, loading.y + 64 + 16)
        main = wait_for(lambda: (w := self.main_window()) and w.viewable and w, timeout=40,
                        message="the main window")
        wait_for(lambda: (w := self.window_named(REMINDER_TITLE)) and w.viewable,
                 message="the reminder box")
        self.press("Return")
        wait_for(lambda: not (w := self.window_named(REMINDER_TITLE)) or not w.viewable,
                 message="the reminder box to close")
        return main

    def close_program_window(self, which):
        """which: "main" or "loading"."""
        self.assertEqual(self.window_tool("close", which).returncode, 0)

    def focus(self, window):
        # Under Wine a hot key fires only while the program has the focus;
        # Wine's own windows take it when clicked.
        self.click_at(window.x + 10, window.y + 10)

    def windows_attributes(self, path):
        result = self.window_tool("attributes", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        return int(result.stdout.strip(), 16)


def skin_title_colours(number):
    """The active title bar's gradient stops of skin <number>, from its theme source."""
    return themes.load(number)["title"]["background"]


__all__ = ["WineSession", "skin_title_colours", "wait_for"]
