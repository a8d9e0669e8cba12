"""The installed tree: a program that runs, its desktop entry and icon."""
import configparser
import os
import subprocess
import tempfile
import unittest

from harness import Session

BUILD = os.environ["QUORVANE_BUILD_DIR"]


class InstallTest(Session):
    def test_cmake_install_gives_a_runnable_tree_with_a_desktop_entry(self):
        prefix = tempfile.mkdtemp(prefix="quorvane-install-", dir=self.directory)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        program = os.path.join(prefix, "bin", "quorvane-desktop")
        self.assertTrue(os.access(program, os.X_OK))

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(prefix, "share", "applications", "quorvane-desktop.desktop"), encoding="utf-8")
        desktop = entry["Desktop Entry"]
        self.assertEqual(desktop["Exec"], "quorvane-desktop")
        icon = os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps", desktop["Icon"] + ".svg")
        self.assertTrue(os.path.isfile(icon))

        self.app = self.spawn([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        loading = self.loading_window()
        self.assertEqual((loading.width, loading.height), (545, 100))
        self.assertTrue(os.path.isfile(os.path.join(prefix, "bin", "SkinH_EL.dll")))
        self.close_window(loading.id)
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    unittest.main()
