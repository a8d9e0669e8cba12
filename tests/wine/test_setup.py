"""The setup program in a Wine prefix of its own: its Chinese face, a silent
per-user install, a reinstall over an engine an earlier version wrote, the
installed program's first start, and a silent uninstall that leaves nothing
behind."""
import codecs
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

from wine_session import WineSession, wait_for

BUILD = os.environ["QUORVANE_BUILD_DIR"]
ENGINE_IMAGE = os.environ["QUORVANE_ENGINE_FILE"]
RESOURCE_COMPILER = os.environ["QUORVANE_RC_COMPILER"]
ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "win32",
                    "resources", "quorvane.ico")
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\quorvane-desktop"
DISPLAY_NAME = "QuorvaneII桌面版"
# The caption NSIS gives its Simplified Chinese pages.
SETUP_CAPTION = DISPLAY_NAME + " 安装"
FILE_ATTRIBUTE_HIDDEN = 0x2
# Windows Vista, 7, 8, 8.1 and 10/11.
SUPPORTED_OS = ["e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"]


def project_version():
    with open(os.path.join(BUILD, "CPackConfig.cmake"), encoding="utf-8") as config:
        return re.search(r'set\(CPACK_PACKAGE_VERSION "([^"]+)"\)', config.read()).group(1)


def icon_images(path):
    """(width, height, bits per pixel, bytes) of each image in an .ico file."""
    with open(path, "rb") as icon:
        data = icon.read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for index in range(count):
        width, height, _, _, _, bits, size, _ = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images.append((width or 256, height or 256, bits, size))
    return images


class SetupTest(WineSession):
    def setUp(self):
        super().setUp()
        prefix = os.path.join(self.directory, "prefix")
        subprocess.run([sys.executable, "prepare_prefix.py"], check=True,
                       env=dict(self.env, QUORVANE_WINE_PREFIX=prefix))
        self.env["WINEPREFIX"] = prefix
        self.setup_program = self.make_setup_program()

    def make_setup_program(self):
        output = tempfile.mkdtemp(prefix="nsis-", dir=self.directory)
        subprocess.run(["cpack", "-G", "NSIS", "-B", output, "--config",
                        os.path.join(BUILD, "CPackConfig.cmake")],
                       cwd=output, check=True, stdout=subprocess.DEVNULL)
        return os.path.join(output, f"quorvane-desktop-{project_version()}-setup.exe")

    def wine(self, *args):
        return subprocess.run(["wine", *args], env=self.env, capture_output=True, timeout=300,
                              check=False)

    def install_silently(self):
        self.assertEqual(self.wine(self.setup_program, "/S").returncode, 0)

    def uninstall_entry(self, hive):
        """{name: value} of the uninstall entry under hive; None when there is none."""
        exported = os.path.join(self.directory, "entry.reg")
        if self.wine("reg", "export", f"{hive}\\{UNINSTALL_KEY}", exported, "/y").returncode:
            return None
        with open(exported, encoding="utf-16") as entry:
            values = re.findall(r'^"([^"]+)"="(.*)"$', entry.read(), re.M)
        return {name: value.replace('\\"', '"').replace("\\\\", "\\") for name, value in values}

    def unix_path(self, windows_path):
        return subprocess.run(["winepath", "-u", windows_path], env=self.env, capture_output=True,
                              text=True, check=True).stdout.strip()

    def start(self, program):
        self.log = open(f"{self.directory}.{len(self.processes)}.log", "w")
        self.addCleanup(os.remove, self.log.name)
        self.addCleanup(self.log.close)
        self.app = self.spawn(["wine", program], stdout=self.log, stderr=subprocess.STDOUT)

    def test_the_setup_program_speaks_chinese_and_asks_for_no_administrator(self):
        with open(self.setup_program, "rb") as setup:
            self.assertIn(b'requestedExecutionLevel level="asInvoker"', setup.read())
        self.start(self.setup_program)
        page = wait_for(lambda: self.window_named(SETUP_CAPTION), timeout=60,
                        message="the setup program's first page")
        self.assertTrue(page.viewable)
        self.app.kill()
        self.app.wait()

    def test_installs_for_the_player_alone_runs_and_uninstalls_without_a_trace(self):
        self.install_silently()
        entry = self.uninstall_entry("HKCU")
        self.assertIsNone(self.uninstall_entry("HKLM"))
        self.assertEqual((entry["DisplayName"], entry["DisplayVersion"]),
                         (DISPLAY_NAME, project_version()))
        self.assertRegex(entry["InstallLocation"],
                         r"^C:\\users\\[^\\]+\\AppData\\Local\\Programs\\quorvane-desktop$")
        folder = self.unix_path(entry["InstallLocation"])
        self.assertEqual(entry["UninstallString"], '"' + entry["InstallLocation"] + r'\Uninstall.exe"')
        self.assertEqual(sorted(os.listdir(folder)), ["Uninstall.exe", "quorvane-desktop.exe"])
        shortcut = os.path.join(folder, "..", "..", "..", "Roaming", "Microsoft", "Windows",
                                "Start Menu", "Programs", DISPLAY_NAME + ".lnk")
        with open(shortcut, "rb") as link:
            self.assertIn((entry["InstallLocation"] + r"\quorvane-desktop.exe").encode(), link.read())
        program = os.path.join(folder, "quorvane-desktop.exe")
        self.assertProgramResources(program)

        # An engine an earlier version wrote would otherwise be used as it is.
        engine = os.path.join(folder, "SkinH_EL.dll")
        with open(engine, "wb") as stale:
            stale.write(b"an earlier version's engine")
        self.install_silently()
        self.assertEqual(sorted(os.listdir(folder)), ["Uninstall.exe", "quorvane-desktop.exe"])

        self.start(program)
        self.loading_window(timeout=60)
        with open(engine, "rb") as written, open(ENGINE_IMAGE, "rb") as embedded:
            self.assertEqual(written.read(), embedded.read())
        self.assertTrue(self.windows_attributes(engine) & FILE_ATTRIBUTE_HIDDEN)
        self.close_program_window("loading")
        self.assertEqual(self.exit_code(timeout=60), 0)

        self.assertEqual(self.wine(os.path.join(folder, "Uninstall.exe"), "/S").returncode, 0)
        # The uninstaller works on from a copy of itself; the prefix's server
        # ends once every process in it has.
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120, check=True)
        self.assertFalse(os.path.exists(folder), glob.glob(os.path.join(folder, "*")))
        self.assertFalse(os.path.exists(shortcut))
        self.assertIsNone(self.uninstall_entry("HKCU"))

    def assertProgramResources(self, program):
        """Version text, the icon, and a manifest naming the supported Windows versions,
        DPI-unaware."""
        resources = subprocess.run([RESOURCE_COMPILER, "-J", "coff", "-i", program, "-O", "rc"],
                                   capture_output=True, text=True, check=True).stdout
        values = dict(re.findall(r'^\s*VALUE "(\w+)", "(.*)"$', resources, re.M))
        self.assertEqual((values["ProductName"], values["ProductVersion"], values["FileVersion"]),
                         ("Quorvane Desktop", project_version(), project_version()))
        self.assertEqual(values["Comments"], "ByTobrin QQ" + os.environ["QUORVANE_AUTHOR_QQ"])
        # Each image of the group: "width height colours pad", planes, bits, bytes, index.
        group = []
        for sizes, bits, size in re.findall(r'^\s*"(.*)", \d+, (\d+), (0x[0-9a-f]+)L, \d+',
                                            resources, re.M):
            width, height = codecs.escape_decode(sizes)[0][:2]
            group.append((width or 256, height or 256, int(bits), int(size, 16)))
        self.assertEqual(group, icon_images(ICON))

        with open(program, "rb") as image:
            manifest = re.search(rb"<assembly .*?</assembly>", image.read(), re.S).group(0).decode()
        self.assertEqual(re.findall(r'<supportedOS Id="\{([0-9a-f-]+)\}"/>', manifest), SUPPORTED_OS)
        self.assertNotIn("dpiAware", manifest)


if __name__ == "__main__":
    unittest.main()
