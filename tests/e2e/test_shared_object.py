"""A game's Flash saves (SharedObjects) outlive the program.

The movie (tools/swfgen/saves.py) adds one to a count kept in a
SharedObject each time it starts and reports the new count to the portal.
One movie flushes its count at once; the other never calls flush(), as many
games do, and so keeps it only if its page unloads before the program ends,
as Flash Player wrote such data when the movie was unloaded.
"""
import os
import signal
import time
import unittest

from harness import Session, plain_run_only, wait_for
from movies import MovieSession

import saves  # from tools/swfgen, on the path through movies


class CountingSession(MovieSession):
    """The program showing the counting movie, started again on one home."""
    flush = True

    def setUp(self):
        super().setUp()
        self.movies.add("starts", saves.start_counter(self.flush), saves.SIZE)
        self.movies.show("starts")

    def start_program(self, directory=None):
        if self.app is None:
            return super().start_program()
        # Later starts run the copy installed for the first.
        return Session.start_program(self, os.path.join(self.directory, "bin"))

    def next_count(self, start, timeout=30):
        """The count the movie reports on this start, the start-th."""
        wait_for(lambda: len(self.counts()) >= start, timeout=timeout, message="the movie's count")
        return self.counts()[start - 1]

    def counts(self):
        return [int(path[len(saves.REPORT):]) for path in self.portal.paths() if path.startswith(saves.REPORT)]


# A hard kill runs none of the program's code.
@plain_run_only
class SharedObjectTest(CountingSession):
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


# Under the sanitizers the close-path suite runs the same unloading at every
# close; what the movie then keeps is the web engine's doing.
@plain_run_only
class UnflushedSaveTest(CountingSession):
    """Each way the game ends for the player, then a start that must read
    what the game saved without flush()."""
    flush = False

    def close_every_way_and_count(self):
        expected = 0
        for name, close in self.close_paths():
            with self.subTest(path=name):
                main = self.reach_game_page()
                expected += 1
                self.assertEqual(self.next_count(expected, timeout=60), expected,
                                 f"the count saved before the close by {name}")
                self.assert_closes_cleanly(main, lambda: close(main))
        self.reach_game_page()
        self.assertEqual(self.next_count(expected + 1, timeout=60), expected + 1)
        self.assert_no_unload_cut_short()

    def assert_no_unload_cut_short(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as log:
            self.assertNotIn("had not unloaded", log.read())

    def test_every_close_path_keeps_the_save(self):
        self.close_every_way_and_count()

    def test_every_close_path_keeps_the_save_on_a_busy_machine_under_a_window_manager(self):
        self.start_window_manager()
        self.keep_cores_busy()
        self.close_every_way_and_count()

    def test_a_reload_keeps_the_save_and_so_does_the_close_after_it(self):
        main = self.reach_game_page()
        self.assertEqual(self.next_count(1), 1)
        # F5 unloads the page in the same process; the reloaded movie reads what it saved.
        self.press("F5")
        self.assertEqual(self.next_count(2), 2)
        self.click_close_button(main)
        self.assertEqual(self.exit_code(), 0)
        self.reach_game_page()
        self.assertEqual(self.next_count(3), 3)


if __name__ == "__main__":
    unittest.main()
