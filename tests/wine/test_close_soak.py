"""Every close is obeyed under Wine on a busy machine: journeys to the game,
round after round, each ended by the caption's close button or by Alt+F4.
QUORVANE_SOAK_ROUNDS sets how many rounds and QUORVANE_SOAK_SEED their order."""
import os
import random
import subprocess
import time
import unittest

from harness import GAME_PATH
from wine_session import WineSession

ROUNDS = int(os.environ.get("QUORVANE_SOAK_ROUNDS", "3"))
CLOSE_LIMIT = 2.0


class WineCloseSoakTest(WineSession):
    def reach_game(self):
        main = self.reach_main_window()
        self.wait_for_request(GAME_PATH)
        return main

    def click_caption_close_button(self, main):
        # The skin draws the button where the system hit-tests it: at the right end of the bar.
        self.click_at(main.x + main.width - 13, main.y + 12)

    def press_alt_f4(self, main):
        self.focus(main)
        self.press("alt+F4")

    def test_every_close_ends_the_program_on_a_busy_machine(self):
        self.keep_cores_busy()
        order = random.Random(os.environ.get("QUORVANE_SOAK_SEED", "soak"))
        paths = [("caption close button", self.click_caption_close_button), ("Alt+F4", self.press_alt_f4)]
        for round_number in range(ROUNDS):
            name, close = order.choice(paths)
            with self.subTest(round=round_number, close=name):
                main = self.reach_game()
                time.sleep(order.uniform(0, 2))
                close(main)
                try:
                    code = self.app.wait(timeout=CLOSE_LIMIT)
                except subprocess.TimeoutExpired:
                    self.app.kill()
                    self.app.wait()
                    self.fail(f"the program still runs {CLOSE_LIMIT} s after the close")
                self.assertEqual(code, 0)
                self.assertFalse((w := self.window_named(main.name)) and w.viewable)


if __name__ == "__main__":
    unittest.main()
