"""The Debian package as a player gets it: its fields and files, lintian's
verdict, and the program it installs running from a root nobody can write."""
import configparser
import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import Session, close_enough, wait_for
import themes

BUILD = os.environ["QUORVANE_BUILD_DIR"]
ENGINE_IMAGE = os.environ["QUORVANE_ENGINE_FILE"]
PRIVATE_DIR = "usr/lib/quorvane-desktop"
package = None


def setUpModule():
    """Makes the package once, from the build tree, into a folder of its own."""
    global package
    output = tempfile.mkdtemp(prefix="quorvane-deb-")
    unittest.addModuleCleanup(shutil.rmtree, output, True)
    subprocess.run(["cpack", "-G", "DEB", "-B", output, "--config",
                    os.path.join(BUILD, "CPackConfig.cmake")],
                   cwd=output, check=True, stdout=subprocess.DEVNULL)
    package = glob.glob(os.path.join(output, "*.deb"))[0]


def project_version():
    with open(os.path.join(BUILD, "CPackConfig.cmake"), encoding="utf-8") as config:
        return re.search(r'set\(CPACK_PACKAGE_VERSION "([^"]+)"\)', config.read()).group(1)


def dpkg_deb(*args):
    return subprocess.run(["dpkg-deb", *args], check=True, capture_output=True, text=True).stdout


def listing():
    """{path without "./": (mode string, link target or None)} of the package's files."""
    entries = {}
    for line in dpkg_deb("-c", package).splitlines():
        mode, _, _, _, _, name = line.split(None, 5)
        path, _, target = name.partition(" -> ")
        entries[path[2:].rstrip("/")] = (mode, target or None)
    return entries


class PackageTest(unittest.TestCase):
    def test_fields_name_the_package_and_what_it_needs(self):
        fields = dict(re.findall(r"^(\w[\w-]*): (.*)$", dpkg_deb("-f", package), re.M))
        self.assertEqual(os.path.basename(package),
                         f"quorvane-desktop_{project_version()}_amd64.deb")
        self.assertEqual((fields["Package"], fields["Version"], fields["Architecture"]),
                         ("quorvane-desktop", project_version(), "amd64"))
        self.assertEqual((fields["Section"], fields["Priority"]), ("x11", "optional"))
        self.assertRegex(fields["Maintainer"], r"^\S.* <[^@\s]+@[^@\s]+>$")
        depends = {d.split(" (")[0] for d in fields["Depends"].split(", ")}
        # What the loader finds by itself, and what is loaded at run time.
        self.assertLessEqual({"libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0",
                              "gstreamer1.0-plugins-good"}, depends)
        self.assertEqual(fields["Recommends"], "fonts-wqy-microhei")
        description = dpkg_deb("-f", package, "Description").splitlines()
        self.assertGreater(len(description), 1, "no extended description")

    def test_the_program_its_engine_and_ruffle_live_together_under_usr_lib(self):
        files = listing()
        self.assertEqual(files["usr/bin/quorvane-desktop"],
                         ("lrwxrwxrwx", "../lib/quorvane-desktop/quorvane-desktop"))
        self.assertEqual(files[f"{PRIVATE_DIR}/quorvane-desktop"][0], "-rwxr-xr-x")
        self.assertEqual(files[f"{PRIVATE_DIR}/SkinH_EL.dll"][0], "-rw-r--r--")
        self.assertIn(f"{PRIVATE_DIR}/ruffle/ruffle.js", files)
        self.assertIn("usr/share/applications/quorvane-desktop.desktop", files)
        self.assertIn("usr/share/icons/hicolor/scalable/apps/quorvane-desktop.svg", files)
        self.assertIn("usr/share/doc/quorvane-desktop/copyright", files)
        self.assertEqual([p for p in files if p not in ("", "usr") and not p.startswith("usr/")], [])
        # Nothing of the relocatable tree's layout comes along.
        self.assertEqual([p for p in files if p.startswith("usr/share/quorvane-desktop")], [])

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_errors(self):
        result = subprocess.run(["lintian", package], capture_output=True, text=True)
        self.assertEqual([line for line in result.stdout.splitlines() if line.startswith("E:")],
                         [], result.stdout)


class ReadOnlyInstallTest(Session):
    """The unpacked package, which nobody can write, started as its desktop entry does."""

    def unpack_read_only(self):
        root = os.path.join(self.directory, "root")
        dpkg_deb("-x", package, root)
        subprocess.run(["chmod", "-R", "a-w", root], check=True)
        # Runs before Session removes the folder: a user's own files need write access back.
        self.addCleanup(subprocess.run, ["chmod", "-R", "u+w", root], check=False)
        return root

    def desktop_command(self, root):
        """The unpacked file the desktop entry's Exec names, found on the package's PATH."""
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(root, "usr/share/applications/quorvane-desktop.desktop"),
                   encoding="utf-8")
        desktop = entry["Desktop Entry"]
        icon = f"usr/share/icons/hicolor/scalable/apps/{desktop['Icon']}.svg"
        self.assertTrue(os.path.isfile(os.path.join(root, icon)), icon)
        return os.path.join(root, "usr/bin", desktop["Exec"])

    def mapped_files(self):
        with open(f"/proc/{self.app.pid}/maps") as maps:
            return maps.read()

    def test_the_program_shows_a_skin_with_the_shipped_engine_and_leaves_it_as_it_is(self):
        root = self.unpack_read_only()
        private = os.path.join(root, PRIVATE_DIR)
        engine = os.path.join(private, "SkinH_EL.dll")
        before = sorted(os.listdir(private)), os.stat(engine)
        if os.geteuid() == 0:
            self.run_as_nobody()  # root writes anywhere; a player does not
        self.log = open(f"{self.directory}.log", "w")
        self.addCleanup(os.remove, self.log.name)
        self.addCleanup(self.log.close)
        self.app = self.spawn(self.program_command(self.desktop_command(root)),
                              stdout=self.log, stderr=subprocess.STDOUT)

        wait_for(lambda: engine in self.mapped_files(), message="the shipped engine loaded")
        trough, button = self.loading_colours()
        # A skin paints these within a unit or two of its sources; the toolkit's own
        # look, without a skin, comes within 14 of some skins, so the margin is tight.
        skins = [number for number, skin in themes.all_skins().items()
                 if close_enough(trough, themes.gradient_at(skin["progress"]["trough"], 0.5), 4)
                 and close_enough(button, themes.gradient_at(skin["button"]["background"], 0.5), 4)]
        self.assertTrue(skins, f"trough {trough} and button {button} match no skin")

        after = sorted(os.listdir(private)), os.stat(engine)
        self.assertEqual((before[0], before[1].st_ino, before[1].st_mtime_ns),
                         (after[0], after[1].st_ino, after[1].st_mtime_ns))
        with open(engine, "rb") as shipped, open(ENGINE_IMAGE, "rb") as embedded:
            self.assertEqual(shipped.read(), embedded.read())
        self.close_window(self.loading_window().id)
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    unittest.main()
