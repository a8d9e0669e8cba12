"""A game's Flash saves (SharedObjects) outlive the program.

The movie (tools/swfgen/saves.py) adds one to a count kept in a
SharedObject each time it starts and reports the new count to the portal.
"""
import os
import signal
import time
import unittest

from harness import Session, wait_for
from movies import MovieSession

import saves  # from tools/swfgen, on the path through movies


class SharedObjectTest(MovieSession):
    def setUp(self):
        super().setUp()
        self.movies.add("starts", saves.start_counter(), saves.SIZE)
        self.movies.show("starts")

    def start_program(self, directory=None):
        if self.app is None:
            return super().start_program()
        # Later starts run the copy installed for the first.
        return Session.start_program(self, os.path.join(self.directory, "bin"))

    def test_the_count_of_starts_is_kept_across_restarts_and_a_hard_kill(self):
        for expected in (1, 2, 3):
            main = self.reach_game_page()
            self.assertEqual(self.next_count(expected), expected)
            if expected == 2:
                # A crash soon after the game saved costs nothing.
                time.sleep(3)
                self.app.send_signal(signal.SIGKILL)
                self.app.wait()
            else:
                self.close_and_expect_clean_end(main)

    def next_count(self, start):
        """The count the movie reports on this start, the start-th."""
        wait_for(lambda: len(self.counts()) >= start, timeout=30, message="the movie's count")
        return self.counts()[start - 1]

    def counts(self):
        return [int(path[len(saves.REPORT):]) for path in self.portal.paths() if path.startswith(saves.REPORT)]


if __name__ == "__main__":
    unittest.main()
