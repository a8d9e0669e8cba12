"""Start-up under Wine: windows, engine deployment and F5."""
import os
import unittest

from harness import GAME_PATH
from wine_session import WineSession, wait_for

ENGINE_IMAGE = os.environ["QUORVANE_ENGINE_FILE"]
FILE_ATTRIBUTE_HIDDEN = 0x2


class StartupTest(WineSession):
    def test_only_the_borderless_loading_window_shows_and_the_main_window_waits_hidden(self):
        self.start_program()
        loading = self.loading_window(timeout=40)
        self.assertEqual((loading.x, loading.y, loading.width, loading.height), (50, 50, 545, 100))
        self.assertEqual(len(self.viewable()), 1, self.toplevels())
        main = wait_for(self.main_window, message="the hidden main window")
        self.assertFalse(main.viewable)

    def test_writes_the_engine_hidden_and_identical_to_the_embedded_image(self):
        self.start_program()
        self.loading_window(timeout=40)
        engine = os.path.join(self.directory, "SkinH_EL.dll")
        with open(engine, "rb") as written, open(ENGINE_IMAGE, "rb") as embedded:
            self.assertEqual(written.read(), embedded.read())
        self.assertEqual(os.getxattr(engine, "user.DOSATTRIB"), b"0x2")
        self.assertTrue(self.windows_attributes(engine) & FILE_ATTRIBUTE_HIDDEN)
        self.assertEqual(sorted(os.listdir(self.directory)),
                         sorted([os.path.basename(self.program), "SkinH_EL.dll"]))

    def test_an_existing_engine_file_is_left_as_it_is_and_the_program_runs_unskinned(self):
        engine = os.path.join(self.directory, "SkinH_EL.dll")
        with open(engine, "wb") as broken:
            broken.write(b"not an engine")
        self.start_program()
        self.loading_window(timeout=40)
        with open(engine, "rb") as kept:
            self.assertEqual(kept.read(), b"not an engine")
        self.assertIsNone(self.app.poll())

    def test_f5_reaches_the_game_page_while_the_program_has_the_focus(self):
        self.start_program()
        loading = self.loading_window(timeout=40)
        self.focus(loading)
        self.press("F5")
        self.wait_for_request(GAME_PATH)
        self.assertIn("MSIE", self.portal.requests[0][2])

    def test_closing_the_loading_window_before_launch_ends_the_program(self):
        self.start_program()
        self.loading_window(timeout=40)
        self.close_program_window("loading")
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    unittest.main()
