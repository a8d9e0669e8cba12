"""Faults the player may meet: a damaged engine file, an unwritable program
directory, F5 at every stage. The program never crashes, hangs or leaves a
process behind, and still brings the game up."""
import os
import shutil
import subprocess
import time
import unittest

from harness import GAME_PATH, REMINDER_TITLE, Session, wait_for


def empty_file(path):
    open(path, "wb").close()


def garbage_file(path):
    with open(path, "wb") as engine:
        engine.write(os.urandom(4096))


def directory_in_its_place(path):
    os.mkdir(path)


ENGINE_FAULTS = {"empty": empty_file, "garbage": garbage_file, "directory": directory_in_its_place}


class FaultTest(Session):
    def engine(self):
        return os.path.join(self.directory, "SkinH_EL.dll")

    def dismiss_and_close(self, main, box):
        """Dismisses the reminder, closes the main window and asserts a clean end."""
        self.dismiss(box)
        helpers = self.descendants()
        self.close_window(main.id)
        self.assert_ends_cleanly(helpers)

    def play_through(self):
        """Launch, wait for the game, dismiss the reminder, close: returns nothing, asserts a clean end."""
        main, box = self.launch()
        self.wait_for_request(GAME_PATH)
        self.dismiss_and_close(main, box)

    def test_an_engine_deleted_while_running_is_written_again(self):
        self.start_program()
        self.loading_window()
        os.remove(self.engine())
        self.play_through()
        self.assertTrue(os.path.isfile(self.engine()))
        self.assertEqual(os.getxattr(self.engine(), "user.DOSATTRIB"), b"0x2")

    def test_a_read_only_program_directory_still_runs(self):
        self.run_as_nobody()
        self.start_program()
        self.play_through()
        self.assertFalse(os.path.exists(self.engine()))

    def test_f5_during_loading_reaches_the_hidden_browser_and_the_hand_over_loads_again(self):
        self.start_program()
        loading = self.loading_window()
        self.click_at(loading.x + 280, loading.y + 80)
        time.sleep(1.5)
        self.press("F5")
        self.wait_for_request(GAME_PATH, timeout=3)
        self.assertFalse(self.main_window().viewable)
        wait_for(lambda: (w := self.main_window()) and w.viewable, timeout=30, message="the main window")
        self.wait_for_request(GAME_PATH, count=2)

    def test_f5_while_the_reminder_is_open_reloads_the_game_page(self):
        self.start_program()
        loading = self.loading_window()
        self.click_at(loading.x + 280, loading.y + 80)
        box = wait_for(lambda: (w := self.window_named(REMINDER_TITLE)) and w.viewable and w, timeout=30,
                       message="the reminder box")
        self.wait_for_request(GAME_PATH)
        self.press("F5")
        self.wait_for_request(GAME_PATH, count=2)
        self.assertTrue(self.window_named(REMINDER_TITLE).viewable, box)

    def test_an_unusable_web_engine_leaves_a_working_program_without_a_page(self):
        # A damaged WebKit install: the loader finds this empty library first.
        broken = self.directory + "-broken-webkit"
        os.makedirs(broken)
        self.addCleanup(shutil.rmtree, broken, True)
        empty_file(os.path.join(broken, "libwebkit2gtk-4.1.so.0"))
        self.program_command = lambda target: ["env", f"LD_LIBRARY_PATH={broken}", target]
        self.start_program()
        self.loading_window()
        self.press("F5")
        main, box = self.launch()
        self.press("F5")
        self.dismiss_and_close(main, box)
        self.assertEqual(self.portal.requests, [])
        with open(self.log.name) as log:
            self.assertIn("The web view cannot be loaded", log.read())

    def test_f5_held_by_another_program_leaves_the_journey_intact(self):
        holder = self.spawn([os.environ["QUORVANE_X11_HELPER"], "grab-f5"], stdout=subprocess.PIPE, text=True)
        self.assertEqual(holder.stdout.readline().strip(), "grabbed")
        self.start_program()
        self.play_through()


def broken_engine_test(make):
    def test(self):
        make(self.engine())
        before = os.path.isdir(self.engine()) or open(self.engine(), "rb").read()
        self.start_program()
        self.play_through()
        after = os.path.isdir(self.engine()) or open(self.engine(), "rb").read()
        self.assertEqual(after, before, "the existing file was changed")
    test.__doc__ = "A broken engine file leaves the program unskinned but working, and untouched."
    return test


for fault, make in ENGINE_FAULTS.items():
    setattr(FaultTest, f"test_engine_file_{fault}", broken_engine_test(make))


if __name__ == "__main__":
    unittest.main()
