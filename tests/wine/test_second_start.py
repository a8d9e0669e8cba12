"""A second start under Wine brings the running program forward and ends
with 0, showing nothing of its own; starts at the same moment leave one."""
import unittest

from second_start_scenarios import SecondStartScenarios
from wine_session import WineSession


class SecondStartTest(SecondStartScenarios, WineSession):
    LOADING_TIMEOUT = 40
    RACE_TIMEOUT = 40
    FORWARD_TIMEOUT = 10

    # The program comes forward as Windows' foreground window, which takes
    # the keyboard: the other program holds it first.
    def hand_the_keyboard_to(self, window_id):
        self.xdotool("windowfocus", "--sync", window_id)

    def has_the_keyboard(self, window):
        return int(self.xdotool("getwindowfocus").strip() or 0) == int(window.id, 16)


if __name__ == "__main__":
    unittest.main()
