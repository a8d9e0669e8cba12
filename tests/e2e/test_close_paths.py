"""Every way a player closes the game ends it at once, with and without a
window manager: the title bar's close button, the window manager's own close
(wmctrl), Alt+F4, and a close request sent straight to the window, or to one
of the program's windows that never show."""
import unittest

from harness import GAME_PATH, Session, plain_run_only


class ClosePathsTest(Session):
    def close_every_way(self):
        for name, close in self.close_paths():
            with self.subTest(path=name):
                self.start_program()
                main, box = self.launch()
                self.wait_for_request(GAME_PATH)
                self.dismiss(box)
                self.assert_closes_cleanly(main, lambda: close(main))

    def test_without_a_window_manager(self):
        self.close_every_way()

    # The window manager's closes reach the program as the same close requests.
    @plain_run_only
    def test_under_a_window_manager(self):
        self.start_window_manager()
        self.close_every_way()


if __name__ == "__main__":
    unittest.main()
