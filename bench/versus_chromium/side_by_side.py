"""The program and Chromium playing one movie at the same time, on one display.

The portal serves the movie in a page like the game's: the program asks for
the game page and plays it in its own Ruffle; Chromium (`--app`, beside it on
a wide screen) asks for a copy that loads the same Ruffle files itself, with
the program's player settings. Both draw with WebGL on software GL, as in
`run`, whose machinery this uses. Once a player has loaded its movie, the
page reports how the load went, then the intervals of requestAnimationFrame
over FRAMES frames after SKIPPED more; the portal keeps each side's reports.
"""
import http.server
import importlib.machinery
import importlib.util
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")


def load_run():
    loader = importlib.machinery.SourceFileLoader("versus_chromium", os.path.join(HERE, "run"))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


versus = load_run()
sys.path.insert(0, os.path.join(ROOT, "tools", "swfgen"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
# The test harness reads these on import; only page_player and serve_player are used here.
os.environ.setdefault("QUORVANE_PROGRAM", "")
os.environ.setdefault("QUORVANE_PORTAL_PORT", "0")
from chromium_reference import page_player, serve_player  # noqa: E402

CHROMIUM_PAGE = "/chromium/91800.htm"
CHROMIUM_PLAYER = "/chromium/player/"
MOVIE_PATH = "/movie.swf"
SKIPPED, FRAMES = 60, 600
# Room for both windows side by side; Chromium's to the right of the program's.
SCREEN = "2400x1200x24"
CHROMIUM_PLACE = (1250, 40)
SIDES = ("program", "chromium")

PAGE = """<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>Quorvane II · Stelmire</title>
<script>
  // WebAssembly's compile and instantiate calls, timed, before the player
  // makes any: which ones it used and how long each took.
  const wasm = [];
  for (const name of ["compileStreaming", "instantiateStreaming", "compile", "instantiate"]) {
    const original = WebAssembly[name];
    if (!original) continue;
    WebAssembly[name] = function (...args) {
      const start = performance.now();
      const result = original.apply(this, args);
      const done = (outcome) => wasm.push({name: name + outcome, start, end: performance.now()});
      result.then(() => done(""), () => done(" failed"));
      return result;
    };
  }
  // The drawing context's making and its shaders' compiling, timed: the
  // calls where software GL does its work while the player starts.
  const drawing = {};
  function timed(owner, name) {
    const original = owner[name];
    if (!original) return;
    owner[name] = function (...args) {
      const start = performance.now();
      const result = original.apply(this, args);
      const entry = drawing[name] || (drawing[name] = {calls: 0, ms: 0, first: start, last: 0});
      entry.calls++;
      entry.ms += performance.now() - start;
      entry.last = performance.now();
      return result;
    };
  }
  timed(HTMLCanvasElement.prototype, "getContext");
  for (const kind of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    for (const name of ["compileShader", "linkProgram", "getShaderParameter", "getProgramParameter"]) {
      if (kind) timed(kind.prototype, name);
    }
  }
</script>
$player
<style>
  html, body { margin: 0; height: 100%; background: #0b1530; overflow: hidden; }
  #stage { position: absolute; left: 48px; top: 56px; width: 987px; height: 540px; }
  object { display: block; width: 987px; height: 540px; }
</style>
</head>
<body>
<div id="stage">
  <object type="application/x-shockwave-flash" data="$movie" width="987" height="540">
    <param name="movie" value="$movie">
  </object>
</div>
<script>
  function report(kind, value) {
    fetch("/report?" + new URLSearchParams({who: "$who", kind, value: JSON.stringify(value)}));
  }

  // Milliseconds since the page's navigation began.
  function loading(loadedAt, firstFrameAt) {
    const navigation = performance.getEntriesByType("navigation")[0] || {};
    const resources = performance.getEntriesByType("resource").map((entry) => ({
      name: entry.name.split("/").pop(), start: entry.startTime, end: entry.responseEnd}));
    return {page: navigation.responseEnd, parsed: navigation.domContentLoadedEventEnd, resources, wasm, drawing,
            loaded: loadedAt, firstFrame: firstFrameAt};
  }

  function recordIntervals(loadedAt) {
    const intervals = [];
    let last = null, skipped = 0, firstFrameAt = null;
    function frame(now) {
      if (firstFrameAt === null) {
        firstFrameAt = now;
        report("loading", loading(loadedAt, firstFrameAt));
      }
      if (skipped < $skipped) {
        skipped++;
      } else if (last !== null) {
        intervals.push(Math.round((now - last) * 100) / 100);
      }
      last = now;
      if (intervals.length < $frames) requestAnimationFrame(frame);
      else report("intervals", intervals);
    }
    requestAnimationFrame(frame);
  }

  const waiting = setInterval(() => {
    const player = document.querySelector("ruffle-object, ruffle-embed");
    if (!player || player.readyState !== 2) return;
    clearInterval(waiting);
    recordIntervals(performance.now());
  }, 10);
</script>
</body>
</html>"""


class Portal(http.server.ThreadingHTTPServer):
    """Serves the movie's page to both sides and keeps what each reports:
    reports[side][kind] = value."""

    def __init__(self, port, movie, player):
        self.routes = {}
        self.reports = {side: {} for side in SIDES}
        self.lock = threading.Lock()
        portal = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                route = portal.routes.get(self.path.split("?", 1)[0])
                if route:
                    route(self)
                else:
                    self.send_error(404)

            def log_message(self, *args):
                pass

        serve_player(self, player, CHROMIUM_PLAYER)
        self.routes[MOVIE_PATH] = lambda request: send(request, "application/x-shockwave-flash", movie)
        self.routes[versus.GAME_PATH] = lambda request: self.send_page(request, "program", "")
        self.routes[CHROMIUM_PAGE] = lambda request: self.send_page(request, "chromium",
                                                                    page_player(CHROMIUM_PLAYER))
        self.routes["/report"] = self.keep_report
        super().__init__(("127.0.0.1", port), Handler)
        self.daemon_threads = True
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def send_page(self, request, who, player):
        body = (PAGE.replace("$player", player).replace("$movie", MOVIE_PATH).replace("$who", who)
                .replace("$skipped", str(SKIPPED)).replace("$frames", str(FRAMES)))
        send(request, "text/html; charset=utf-8", body.encode())

    def keep_report(self, request):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(request.path).query)
        with self.lock:
            self.reports[query["who"][0]][query["kind"][0]] = json.loads(query["value"][0])
        request.send_response(204)
        request.end_headers()

    def report(self, who, kind):
        with self.lock:
            return self.reports[who].get(kind)


def send(request, content_type, body):
    request.send_response(200)
    request.send_header("Content-Type", content_type)
    request.send_header("Content-Length", str(len(body)))
    request.send_header("Cache-Control", "no-cache")
    request.end_headers()
    request.wfile.write(body)


class SideBySide:
    """The program and Chromium started on one display, both showing the movie."""

    def __init__(self, build, movie):
        program = os.path.join(build, "bin", "quorvane-desktop")
        player = os.path.join(build, "share", "quorvane-desktop", "ruffle")
        if not os.path.exists(os.path.join(player, "ruffle.js")):
            sys.exit(f"{build} has no Ruffle files: npm ci, then configure and build it again")
        if not shutil.which("chromium"):
            sys.exit("Chromium is missing: apt-get install -y chromium")
        self.portal = Portal(versus.portal_port(build), movie, player)
        self.xvfb, display = versus.start_display("-extension", "GLX", "-screen", "0", SCREEN)
        self.env = versus.program_env(display)
        self.directory = tempfile.mkdtemp(prefix="quorvane-side-by-side-")
        self.processes = {}
        try:
            self.processes["program"] = self.start_program(program)
            self.processes["chromium"] = self.start_chromium()
        except BaseException:
            self.close()
            raise

    def start_program(self, program):
        # A copy with the build's player files beside it, as installed.
        os.makedirs(os.path.join(self.directory, "program", "bin"))
        os.symlink(os.path.abspath(os.path.join(os.path.dirname(program), "..", "share")),
                   os.path.join(self.directory, "program", "share"))
        target = os.path.join(self.directory, "program", "bin", os.path.basename(program))
        shutil.copy2(program, target)
        env = versus.clean_env(self.env, os.path.join(self.directory, "program"))
        process = self.spawn([target], env)
        versus.wait_until(lambda: versus.first_window_of(env, process.pid), "the loading window")
        versus.launch_program(env)
        return process

    def start_chromium(self):
        profile = os.path.join(self.directory, "chromium")
        page = f"http://127.0.0.1:{self.portal.server_address[1]}{CHROMIUM_PAGE}"
        command = ["chromium", *versus.CHROMIUM_FLAGS, "--autoplay-policy=no-user-gesture-required",
                   "--window-position={},{}".format(*CHROMIUM_PLACE),
                   "--user-data-dir=" + os.path.join(profile, "profile"), "--app=" + page]
        return self.spawn(command, versus.clean_env(self.env, profile))

    def spawn(self, command, env):
        return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)

    def wait_for_report(self, who, kind, timeout):
        deadline = time.monotonic() + timeout
        while (value := self.portal.report(who, kind)) is None:
            if time.monotonic() > deadline:
                raise RuntimeError(f"timed out waiting for the {who}'s {kind}")
            time.sleep(0.2)
        return value

    def close(self):
        # Both keep all their processes in the group they started in.
        for process in self.processes.values():
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        self.xvfb.kill()
        self.portal.shutdown()
        self.portal.server_close()
        shutil.rmtree(self.directory, True)
