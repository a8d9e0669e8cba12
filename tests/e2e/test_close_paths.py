"""Every way a player closes the game ends it at once, with and without a
window manager: the title bar's close button, the window manager's own close
(wmctrl), Alt+F4, and a close request sent straight to the window, or to a
window of the program that never shows."""
import unittest

from harness import GAME_PATH, Session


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

    def test_under_a_window_manager(self):
        self.start_window_manager()
        self.close_every_way()

    def test_close_request_to_a_window_that_never_shows(self):
        """GDK's client leader and the single-instance place carry the
        program's name, class and process id and accept close requests: a tool
        that looks the program up by its process or class finds them first."""
        index, count = 0, 1
        while index < count:
            self.start_program()
            main, box = self.launch()
            self.dismiss(box)
            hidden = [window for window in self.toplevels() if not window.viewable]
            self.assertTrue(hidden, "the program keeps windows that never show")
            count = len(hidden)
            target = hidden[index]
            with self.subTest(window=target.id, name=target.name):
                self.assert_closes_cleanly(main, lambda: self.close_window(target.id))
            index += 1


if __name__ == "__main__":
    unittest.main()
