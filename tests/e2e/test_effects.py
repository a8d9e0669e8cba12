"""Flash drawing effects look in the program as in Chromium.

One small movie per effect (tools/swfgen/effects.py) plays in the program's
game view and in headless Chromium with the same Ruffle files and settings,
six to a page. Chromium draws with WebGL (SwiftShader), so its pictures hold
every filter and blend mode; the program's must match them. Each movie's
plain twin, the same movie without its effect, shows in Chromium that the
comparison would see the effect go missing.
"""
import os
import subprocess
import time

from chromium_reference import Chromium
from harness import PORT, wait_for
from movies import CHROMIUM_PAGE, VIEW_ORIGIN, MovieSession

import effects  # from tools/swfgen, on the path through movies

# One row per effect: its movie in tools/swfgen/effects.py. A blend mode
# comes first: its left column and top row find the view on the screen.
CASES = ("multiply", "screen", "add", "subtract", "difference", "invert",
         "blur", "glow", "drop shadow", "bevel", "colour matrix", "gradient",
         "alpha", "erase", "layer", "mask", "cached as bitmap")
# Two rows of three fill the view; a page also stays within the browsers'
# limit of WebGL contexts, one a player.
PER_PAGE = 6
PAGES = [CASES[start:start + PER_PAGE] for start in range(0, len(CASES), PER_PAGE)]

# A pixel differs when a channel is off by more than this: edges are smoothed
# a little differently by each browser's WebGL (by 3 at most, as seen), and a
# missing effect changes colours by 54 at least (the cache's group fading).
PIXEL_TOLERANCE = 24
# Share of a movie's pixels that may differ from Chromium's picture.
TOLERANCE = 0.01
FAILED_PICTURES = "/tmp/quorvane-e2e-effects"


class Picture:
    """RGB bytes of a width x height rectangle."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def __eq__(self, other):
        return self.pixels == other.pixels

    def crop(self, left, top, width, height):
        rows = [self.pixels[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height)]
        return Picture(width, height, b"".join(rows))

    def colour(self, x, y):
        offset = (y * self.width + x) * 3
        return self.pixels[offset:offset + 3]

    def save(self, path):
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-", path],
                       input=self.pixels, check=True)


def differing(first, second):
    """The share of pixels whose colours differ by more than PIXEL_TOLERANCE."""
    a, b = first.pixels, second.pixels
    count = sum(1 for offset in range(0, len(a), 3)
                if max(abs(a[offset] - b[offset]), abs(a[offset + 1] - b[offset + 1]),
                       abs(a[offset + 2] - b[offset + 2])) > PIXEL_TOLERANCE)
    return count / (len(a) // 3)


def alike(first, second):
    return max(abs(a - b) for a, b in zip(first, second)) <= PIXEL_TOLERANCE


def settled(take, message):
    """The picture take() gives once two in a row agree: the movies are still."""
    pictures = [take()]

    def still():
        time.sleep(0.2)
        pictures.append(take())
        return pictures[-1] == pictures[-2]
    wait_for(still, timeout=20, interval=0, message=message)
    return pictures[-1]


class EffectsTest(MovieSession):
    def setUp(self):
        super().setUp()
        for name in CASES:
            self.movies.add(name, effects.movie(name), effects.SIZE)
            self.movies.add(plain(name), effects.movie(name, with_effect=False), effects.SIZE)

    def test_each_effect_looks_as_in_chromium(self):
        references = self.chromium_pictures()
        for name in CASES:
            with self.subTest(name, drawn_by="Chromium"):
                self.assertGreater(differing(references[name], references[plain(name)]), 3 * TOLERANCE,
                                   "without its effect the movie must look clearly different")

        for number, page in enumerate(PAGES):
            shown = self.show(page)
            if number == 0:
                main = self.reach_game_page()
            else:
                self.press("F5")
            canvases = self.wait_until_drawn(shown)
            if number == 0:
                view = self.view_origin(main, references[page[0]])
            grid = settled(lambda: self.view_picture(view, page), f"{shown} to settle")
            for name, canvas in zip(page, canvases):
                with self.subTest(name):
                    picture = self.movie_in(grid, page, name)
                    share = differing(picture, references[name])
                    if share > TOLERANCE:
                        self.save_pictures(name, picture, references[name])
                    self.assertLessEqual(share, TOLERANCE,
                                         f"{share:.1%} of the pixels differ from Chromium's; the player drew "
                                         f"on a {canvas} canvas; pictures in {FAILED_PICTURES}")

    def show(self, page):
        """Has both pages show these movies from now on; returns the page's name."""
        shown = self.movies.show(*page)
        self.drawn_before = len(self.movies.reports(shown))
        return shown

    def wait_until_drawn(self, shown):
        """The canvas kinds the players drew on."""
        wait_for(lambda: len(self.movies.reports(shown)) > self.drawn_before, timeout=30,
                 message=f"{shown} drawn")
        return self.movies.reports(shown)[-1]

    def grid_size(self, page):
        corners = self.movies.placement(page)
        width, height = effects.SIZE
        return (max(x for x, _ in corners.values()) + width, max(y for _, y in corners.values()) + height)

    def movie_in(self, grid, page, name):
        return grid.crop(*self.movies.placement(page)[name], *effects.SIZE)

    def chromium_pictures(self):
        """Each movie and each plain twin as Chromium draws it."""
        chromium = Chromium(os.path.join(self.directory, "chromium"), self.env, (1096, 688))
        pictures = {}
        try:
            for page in PAGES + [tuple(plain(name) for name in page) for page in PAGES]:
                shown = self.show(page)
                chromium.open(f"http://127.0.0.1:{PORT}{CHROMIUM_PAGE}")
                self.wait_until_drawn(shown)
                size = self.grid_size(page)
                grid = settled(lambda: Picture(*size, chromium.screenshot(*VIEW_ORIGIN, *size)),
                               f"{shown} to settle in Chromium")
                pictures.update((name, self.movie_in(grid, page, name)) for name in page)
        finally:
            # Gone before the program starts: its players would take the processor.
            chromium.close()
        return pictures

    def view_origin(self, main, first):
        """Where on the screen the view begins, right below the title bar:
        the row from which the first movie's left column and top row show as
        in its reference picture."""
        def shows_first_movie(shot, top):
            return (all(alike(self.pixel(shot, main.x, top + y), first.colour(0, y)) for y in range(first.height))
                    and all(alike(self.pixel(shot, main.x + x, top), first.colour(x, 0))
                            for x in range(first.width)))

        def found():
            shot = self.screenshot()
            return next((top for top in range(main.y, main.y + main.height - first.height)
                         if shows_first_movie(shot, top)), None)
        return main.x, wait_for(found, timeout=20, interval=0.2, message="the first movie in the view")

    def view_picture(self, view, page):
        width, _, pixels = self.screenshot()
        screen = Picture(width, len(pixels) // 3 // width, pixels)
        return screen.crop(*view, *self.grid_size(page))

    def save_pictures(self, name, program, chromium):
        os.makedirs(FAILED_PICTURES, exist_ok=True)
        for side, picture in (("program", program), ("chromium", chromium)):
            picture.save(os.path.join(FAILED_PICTURES, f"{name.replace(' ', '-')}-{side}.png"))


def plain(name):
    return name + " plain"
