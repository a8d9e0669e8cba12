"""Test movies made by tools/swfgen, shown in a page like the game's.

The program asks for the game page; Chromium asks for a copy of it that loads
the same Ruffle files itself. Both show the movies at their own size, side
by side in rows from where the program's view begins, page (48, 56), and
report to the portal once all are drawn:
GET /movie-ready?name=<page>&context=<kinds of the players' canvases>.
"""
import os
import shutil
import string
import sys
import tempfile
import urllib.parse

from chromium_reference import page_player, serve_player
from harness import GAME_PATH, answer
from test_flash import BUILT_RUFFLE, FlashSession

HERE = os.path.dirname(os.path.abspath(__file__))
# The movies' makers, for the suites that import them.
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "swfgen"))

TEMPLATE = os.path.join(HERE, "movie_pages", "movie.htm")
CHROMIUM_PAGE = "/chromium/movie.htm"
CHROMIUM_PLAYER = "/chromium/player/"
# The program's view shows the page from (48, 56) on, as wide as its window.
VIEW_ORIGIN, VIEW_WIDTH = (48, 56), 987
GAP = 8  # between movies, in pixels


class MoviePages:
    """Writes movies into the portal's directory and answers both pages with
    the ones shown now."""

    def __init__(self, portal, directory):
        self.portal, self.directory = portal, directory
        self.sizes = {}
        self.shown = ()
        with open(TEMPLATE, encoding="utf-8") as template:
            self.template = string.Template(template.read())
        serve_player(portal, BUILT_RUFFLE, CHROMIUM_PLAYER)
        portal.routes[GAME_PATH] = lambda request: self.answer(request, "")
        portal.routes[CHROMIUM_PAGE] = lambda request: self.answer(request, page_player(CHROMIUM_PLAYER))

    def add(self, name, movie, size):
        with open(os.path.join(self.directory, file_name(name)), "wb") as out:
            out.write(movie)
        self.sizes[name] = size

    def show(self, *names):
        """The movies both pages show from now on; returns the page's name for reports()."""
        self.shown = names
        return page_name(names)

    def placement(self, names):
        """Each movie's top left corner on the stage: left to right, a new
        row where the view's width ends."""
        corners, x, y, row_height = {}, 0, 0, 0
        for name in names:
            width, height = self.sizes[name]
            if x and x + width > VIEW_WIDTH:
                x, y, row_height = 0, y + row_height + GAP, 0
            corners[name] = (x, y)
            x, row_height = x + width + GAP, max(row_height, height)
        return corners

    def answer(self, request, player):
        movies = "\n".join(
            f'<div style="left: {x}px; top: {y}px"><object type="application/x-shockwave-flash" '
            f'data="/{file_name(name)}" width="{self.sizes[name][0]}" height="{self.sizes[name][1]}">'
            f'<param name="movie" value="/{file_name(name)}"></object></div>'
            for name, (x, y) in self.placement(self.shown).items())
        answer(request, self.template.substitute(name=page_name(self.shown), movies=movies,
                                                 count=len(self.shown), player=player).encode())

    def reports(self, page):
        """The players' canvas kinds of each report that the page was drawn, in order."""
        found = []
        for path in self.portal.paths():
            if path.startswith("/movie-ready?"):
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
                if query["name"][0] == page:
                    found.append(query["context"][0].split(","))
        return found


class MovieSession(FlashSession):
    """The program with a portal that serves the movies a suite adds to self.movies."""

    def setUp(self):
        self.pages = tempfile.mkdtemp(prefix="quorvane-movies-")
        self.addCleanup(shutil.rmtree, self.pages, True)
        super().setUp()
        self.movies = MoviePages(self.portal, self.pages)


def page_name(names):
    return ",".join(names)


def file_name(name):
    return name.replace(" ", "-") + ".swf"
