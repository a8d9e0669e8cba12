"""The skins as the player sees them: random at start, skin 4 for the game."""
import unittest

from harness import Session, close_enough
import themes

SKINS = themes.all_skins()


class SkinTest(Session):
    @staticmethod
    def skins_matching(trough, button):
        return {number for number, skin in SKINS.items()
                if close_enough(trough, themes.gradient_at(skin["progress"]["trough"], 0.5), 14)
                and close_enough(button, themes.gradient_at(skin["button"]["background"], 0.5), 14)}

    def test_the_loading_window_opens_in_a_random_skin_of_the_catalogue(self):
        seen = []
        for _ in range(3):
            self.start_program()
            trough, button = self.loading_colours()
            self.assertTrue(self.skins_matching(trough, button),
                            f"trough {trough} and button {button} match no skin")
            seen.append((trough, button))
            self.app.kill()
            self.app.wait()
        self.assertGreater(len(set(seen)), 1, "three starts showed the same skin")


if __name__ == "__main__":
    unittest.main()
