"""Start-up: windows, engine deployment and the system-wide F5."""
import os
import subprocess
import unittest

from harness import GAME_PATH, Session, wait_for

ENGINE_IMAGE = os.environ["QUORVANE_ENGINE_FILE"]


class StartupTest(Session):
    def test_only_the_borderless_loading_window_shows_and_the_main_window_waits_hidden(self):
        self.start_program()
        loading = self.loading_window()
        self.assertEqual((loading.width, loading.height), (545, 100))
        self.assertEqual((loading.x, loading.y), (50, 50))
        self.assertEqual(len(self.viewable()), 1, self.toplevels())
        main = wait_for(self.main_window, message="the hidden main window")
        self.assertFalse(main.viewable)

    def test_the_web_engine_is_loaded_after_the_first_window_not_before_it(self):
        # Linked into the program, WebKit would hold the first window back.
        needed = subprocess.run(["readelf", "-d", self.program], capture_output=True, text=True, check=True).stdout
        self.assertNotIn("webkit", needed.lower())
        self.start_program()
        self.loading_window()

        def mapped():
            with open(f"/proc/{self.app.pid}/maps") as maps:
                text = maps.read()
            return "libwebkit2gtk" in text and "quorvane-web-view" in text

        wait_for(mapped, message="WebKit loaded while the loading window shows")
        self.assertEqual(len(self.viewable()), 1, self.toplevels())

    def test_writes_the_engine_hidden_and_identical_to_the_embedded_image(self):
        self.start_program()
        self.loading_window()
        engine = os.path.join(self.directory, "SkinH_EL.dll")
        with open(engine, "rb") as written, open(ENGINE_IMAGE, "rb") as embedded:
            self.assertEqual(written.read(), embedded.read())
        self.assertEqual(os.getxattr(engine, "user.DOSATTRIB"), b"0x2")
        self.assertEqual(sorted(os.listdir(self.directory)), sorted([os.path.basename(self.program), "SkinH_EL.dll"]))

    def test_an_existing_engine_file_is_left_as_it_is(self):
        engine = os.path.join(self.directory, "SkinH_EL.dll")
        with open(engine, "wb") as broken:
            broken.write(b"not an engine")
        self.start_program()
        self.loading_window()
        with open(engine, "rb") as kept:
            self.assertEqual(kept.read(), b"not an engine")
        self.assertIsNone(self.app.poll())

    def test_f5_reaches_the_game_page_while_another_program_has_the_focus(self):
        self.start_program()
        self.loading_window()
        other = self.spawn(["xmessage", "-geometry", "+700+600", "another program"])
        other_window = wait_for(lambda: self.xdotool("search", "--sync", "--pid", str(other.pid), "--name", "xmessage").split(), message="xmessage")[0]
        self.xdotool("windowfocus", "--sync", other_window)
        self.press("F5")
        self.wait_for_request(GAME_PATH)

    def test_starts_even_when_another_program_holds_f5(self):
        holder = self.spawn([os.environ["QUORVANE_X11_HELPER"], "grab-f5"], stdout=subprocess.PIPE, text=True)
        self.assertEqual(holder.stdout.readline().strip(), "grabbed")
        self.start_program()
        self.loading_window()
        self.press("F5")
        self.assertIsNone(self.app.poll())
        self.assertEqual(self.portal.count(GAME_PATH), 0)

    def test_closing_the_loading_window_before_launch_ends_the_program(self):
        self.start_program()
        loading = self.loading_window()
        self.close_window(loading.id)
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    unittest.main()
