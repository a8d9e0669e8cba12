"""The system's cookie store keeps the portal's login between runs, as the
Linux program does."""
import unittest

from test_saves import SavesSession
from wine_session import WineSession


class CookiesKeptTest(WineSession, SavesSession):
    def test_a_login_with_a_lifetime_is_sent_after_a_restart(self):
        self.reach_game()
        self.close_program_window("main")
        self.assertEqual(self.exit_code(), 0)

        self.reach_game()
        # The prefix's store outlives the test; only this test's login is new.
        self.assertNotIn(self.login, self.game_visits()[0])
        self.assertIn(self.login, self.game_visits()[-1])


if __name__ == "__main__":
    unittest.main()
