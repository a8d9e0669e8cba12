"""Logins and saves outlive the program: the portal's cookies with a lifetime
are sent again after a restart, even after a hard kill, session cookies are
not; they are the player's alone; and a damaged data folder costs the player
nothing but what it held."""
import email.utils
import os
import shutil
import signal
import time
import unittest
import uuid

from harness import GAME_PATH, Session, plain_run_only, wait_for

ONE_YEAR = 365 * 24 * 3600
VISIT = "visit=today"


def php_cookie(pair, lifetime):
    """A Set-Cookie value as PHP's setcookie() sends it: Expires and Max-Age."""
    expires = email.utils.formatdate(time.time() + lifetime, usegmt=True)
    return f"{pair}; expires={expires}; Max-Age={lifetime}; path=/"


class SavesSession(Session):
    """The game page is answered by the test: the first visit of a run logs the player in."""

    def setUp(self):
        super().setUp()
        self.set_cookies = True
        # Unique per test: a cookie store that outlives it (Wine's) cannot fake a pass.
        self.login = "login=" + uuid.uuid4().hex
        self.portal.routes[GAME_PATH] = self.game_page
        self.data_folder = os.path.join(self.env["XDG_DATA_HOME"], "quorvane-desktop")

    def game_page(self, request):
        request.send_response(200)
        request.send_header("Content-Type", "text/html; charset=utf-8")
        if self.set_cookies:
            self.set_cookies = False
            request.send_header("Set-Cookie", php_cookie(self.login, ONE_YEAR))
            request.send_header("Set-Cookie", f"{VISIT}; path=/")
        request.end_headers()
        request.wfile.write(b"<!DOCTYPE html><title>game</title><body style='background:#204060'>")

    def reach_game(self):
        """Starts the program and plays through to the game page; returns the main window."""
        visits = len(self.game_visits())
        self.start_program()
        main, box = self.launch()
        self.wait_for_request(GAME_PATH, count=visits + 1)
        self.dismiss(box)
        return main

    def game_visits(self):
        return self.portal.cookies_sent(GAME_PATH)

    def refresh(self):
        """F5 reloads the game page; returns the cookies that visit carried."""
        visits = len(self.game_visits())
        self.press("F5")
        self.wait_for_request(GAME_PATH, count=visits + 1)
        return self.game_visits()[-1]


class CookiesKeptTest(SavesSession):
    def test_a_login_with_a_lifetime_is_sent_after_a_restart_and_a_visit_cookie_is_not(self):
        main = self.reach_game()
        self.assertEqual(self.refresh(), f"{self.login}; {VISIT}")
        self.close_and_expect_clean_end(main)

        self.reach_game()
        self.assertEqual(self.game_visits()[-1], self.login)

    # A hard kill runs none of the program's code.
    @plain_run_only
    def test_a_login_survives_a_hard_kill_soon_after_it_was_set(self):
        self.reach_game()
        time.sleep(3)
        self.app.send_signal(signal.SIGKILL)
        self.app.wait()

        self.reach_game()
        self.assertIn(self.login, self.game_visits()[-1])


def unwritable(session, folder):
    os.makedirs(folder)
    # As root every folder is writable: the player here is nobody.
    session.run_as_nobody()
    os.chmod(folder, 0o500)


def plain_file(session, folder):
    os.makedirs(os.path.dirname(folder))
    with open(folder, "w") as out:
        out.write("not a folder")


def corrupt_cookies(session, folder):
    os.makedirs(folder)
    with open(os.path.join(folder, "cookies.sqlite"), "wb") as out:
        out.write(GARBAGE)


def cookie_link_loop(session, folder):
    os.makedirs(folder)
    os.symlink("cookies.sqlite", os.path.join(folder, "cookies.sqlite"))


def open_folder_of_another_user(session, folder):
    """A folder open to all that the player may write to but does not own."""
    os.makedirs(folder)
    session.run_as_nobody()
    os.chown(folder, 0, 0)
    os.chmod(folder, 0o777)


GARBAGE = bytes(range(256)) * 16
NOT_KEPT = "Logins and saves will not be kept after this run"
SET_ASIDE = "could not be read; they were set aside"
NOT_PRIVATE = "Other users of this computer may read the logins and saves"
OTHERS_ACCESS = 0o077


def open_to_others(top):
    """Every path below top, top included, that the group or others may use."""
    found = []
    for root, dirs, files in os.walk(top):
        for path in [root] + [os.path.join(root, name) for name in files]:
            if os.lstat(path).st_mode & OTHERS_ACCESS:
                found.append((path, oct(os.lstat(path).st_mode & 0o777)))
    return found


def tree(top):
    """Every path below top with its size, for telling what a run changed."""
    found = {}
    for root, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(root, name)
            found[path] = os.lstat(path).st_size if name in files else None
    return found


class DamagedDataFolderTest(SavesSession):
    """Each damage: the program starts, the game plays with its login for the
    run, one clear warning is logged, and nothing else in the home is touched."""

    def play_with_damaged_folder(self, damage, warning):
        damage(self, self.data_folder)
        before = tree(self.env["HOME"])
        main = self.reach_game()
        self.assertIn(self.login, self.refresh())
        self.close_and_expect_clean_end(main)

        # The display's accessibility bus outlives a home made afresh, and with it the
        # socket it had there: WebKit's complaint about that says nothing of the data folder.
        with open(self.log.name, errors="replace") as log:
            warnings = [line for line in log if ("WARNING" in line or "CRITICAL" in line)
                        and "Can't connect to a11y bus" not in line]
        self.assertEqual(len(warnings), 1, warnings)
        self.assertIn(warning, warnings[0])
        self.assertIn(self.data_folder, warnings[0])
        return before, tree(self.env["HOME"])

    def assert_untouched_outside_the_folder(self, before, after):
        """No data went elsewhere instead: the data home holds nothing new and
        the browser kept no cache. The toolkit's own caches may come and go."""
        data_home, cache_home = self.env["XDG_DATA_HOME"], self.env["XDG_CACHE_HOME"]
        changed = {path for path in before.keys() | after.keys()
                   if before.get(path, -1) != after.get(path, -1)
                   and path.startswith(data_home) and not path.startswith(self.data_folder)}
        self.assertEqual(changed, set())
        self.assertNotIn(os.path.join(cache_home, "quorvane-desktop"), after)

    def assert_set_aside(self, kept):
        """The one thing set aside is what stood at the database's path; a fresh one took its place."""
        aside = [n for n in os.listdir(self.data_folder) if n.startswith("cookies.sqlite.unreadable-")]
        self.assertEqual(len(aside), 1)
        self.assertTrue(kept(os.path.join(self.data_folder, aside[0])))
        self.assertTrue(os.path.isfile(os.path.join(self.data_folder, "cookies.sqlite")))

    def test_damaged_data_folders(self):
        def garbage_kept(path):
            with open(path, "rb") as kept:
                return kept.read() == GARBAGE

        nothing_kept = self.assert_untouched_outside_the_folder
        cases = {
            "unwritable": (unwritable, NOT_KEPT, nothing_kept),
            "a plain file in its place": (plain_file, NOT_KEPT, nothing_kept),
            "an unreadable cookie database":
                (corrupt_cookies, SET_ASIDE, lambda *_: self.assert_set_aside(garbage_kept)),
            "a loop of links at the cookie database":
                (cookie_link_loop, SET_ASIDE, lambda *_: self.assert_set_aside(os.path.islink)),
            # Kept, but the player is told: only its owner can close it.
            "a folder of another user's, open to all":
                (open_folder_of_another_user, NOT_PRIVATE,
                 lambda *_: self.assertEqual(os.stat(self.data_folder).st_mode & 0o777, 0o777)),
        }
        for name, (damage, warning, check) in cases.items():
            with self.subTest(name):
                self.reset_home()
                check(*self.play_with_damaged_folder(damage, warning))

    def reset_home(self):
        """A fresh home and a fresh run of the game for each case."""
        home = self.env["HOME"]
        shutil.rmtree(home)
        os.makedirs(home)
        self.set_cookies = True
        self.program_command = Session.program_command.__get__(self)


class PrivateDataTest(SavesSession):
    def game_page(self, request):
        """The game keeps a save in the page's local storage too."""
        super().game_page(request)
        request.wfile.write(b"<script>localStorage.setItem('level', '3')</script>")

    def test_saves_are_the_players_alone_even_where_an_older_build_left_them_open(self):
        cache_folder = os.path.join(self.env["XDG_CACHE_HOME"], "quorvane-desktop")
        main = self.reach_game()
        self.refresh()
        self.close_and_expect_clean_end(main)
        # What WebKit made in the run is private from the start.
        self.assertEqual(open_to_others(self.data_folder), [])
        self.assertEqual(open_to_others(cache_folder), [])
        # As an older build left them: folders 0755, files 0644.
        for top in (self.data_folder, cache_folder):
            for root, dirs, files in os.walk(top):
                os.chmod(root, 0o755)
                for name in files:
                    os.chmod(os.path.join(root, name), 0o644)
        self.assertTrue(os.path.exists(os.path.join(self.data_folder, "cookies.sqlite")))
        self.assertTrue(os.path.isdir(os.path.join(self.data_folder, "localstorage")))

        main = self.reach_game()
        self.assertEqual(self.game_visits()[-1], self.login)
        self.close_and_expect_clean_end(main)
        self.assertEqual(open_to_others(self.data_folder), [])
        self.assertEqual(open_to_others(cache_folder), [])


if __name__ == "__main__":
    unittest.main()
