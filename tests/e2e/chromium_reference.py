"""Chromium as the reference browser: the same page, the same Ruffle files.

Headless Chromium (Debian's `chromium`) is driven over the DevTools protocol
on a pipe: JSON messages ended by a NUL byte, commands to its fd 3, answers
from its fd 4. WebGL runs on SwiftShader, so no GPU is needed.
"""
import base64
import json
import os
import signal
import subprocess
import threading

from harness import answer, wait_for

FLAGS = ["--headless=new", "--no-sandbox", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--force-device-scale-factor=1",
         "--autoplay-policy=no-user-gesture-required", "--hide-scrollbars",
         # The language the program gives its view: the player rejects some.
         "--lang=zh-CN"]


def page_player(public_path):
    """Script tags that load Ruffle with the program's player settings, as
    the program's user script does in its own view."""
    config = json.dumps({"publicPath": public_path, "autoplay": "on", "unmuteOverlay": "hidden",
                         "splashScreen": False})
    return (f"<script>window.RufflePlayer = {{config: {config}}};</script>"
            f'<script src="{public_path}ruffle.js"></script>')


def serve_player(portal, directory, public_path):
    """Answers GETs under public_path on the portal with the files of directory."""
    types = {".js": "text/javascript", ".wasm": "application/wasm"}
    for name in os.listdir(directory):
        content_type = types.get(os.path.splitext(name)[1])
        if content_type:
            portal.routes[public_path + name] = file_route(os.path.join(directory, name), content_type)


def file_route(path, content_type):
    def send(request):
        with open(path, "rb") as source:
            answer(request, source.read(), content_type)
    return send


class Chromium:
    """One headless Chromium with one page, sized like the program's browser control."""

    def __init__(self, profile, env, viewport, extra_flags=()):
        self.replies, self.lock, self.next_id = {}, threading.Lock(), 0
        commands_read, self.commands = os.pipe()
        self.answers, answers_write = os.pipe()
        width, height = viewport
        self.process = subprocess.Popen(
            ["sh", "-c", f'exec "$0" "$@" 3<&{commands_read} 4>&{answers_write}', "chromium", *FLAGS,
             *extra_flags, "--remote-debugging-pipe", f"--user-data-dir={profile}",
             f"--window-size={width},{height}", "about:blank"],
            env=env, pass_fds=(commands_read, answers_write), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(commands_read)
        os.close(answers_write)
        threading.Thread(target=self.read_answers, daemon=True).start()
        page = next(t for t in self.call("Target.getTargets")["targetInfos"] if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]

    def close(self):
        # Its helpers (renderer, GPU, audio service) share its process group;
        # one left behind goes on playing.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        os.close(self.commands)

    def read_answers(self):
        buffered = b""
        with os.fdopen(self.answers, "rb", buffering=0) as answers:
            while chunk := answers.read(65536):
                buffered += chunk
                *messages, buffered = buffered.split(b"\0")
                for message in messages:
                    answer = json.loads(message)
                    if "id" in answer:
                        with self.lock:
                            self.replies[answer["id"]] = answer

    def call(self, method, session=None, **params):
        with self.lock:
            self.next_id += 1
            command_id = self.next_id
        message = {"id": command_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")

        def answered():
            if self.process.poll() is not None:
                raise AssertionError(f"Chromium ended with status {self.process.returncode}")
            with self.lock:
                return self.replies.pop(command_id, None)
        answer = wait_for(answered, timeout=60, interval=0.02, message=f"Chromium's answer to {method}")
        if "error" in answer:
            raise AssertionError(f"Chromium refused {method}: {answer['error']}")
        return answer["result"]

    def open(self, url):
        self.call("Page.navigate", self.session, url=url)

    def screenshot(self, left, top, width, height):
        """The page's pixels in the rectangle, as RGB bytes."""
        clip = {"x": left, "y": top, "width": width, "height": height, "scale": 1}
        png = base64.b64decode(self.call("Page.captureScreenshot", self.session, format="png", clip=clip)["data"])
        return subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, capture_output=True,
                              check=True).stdout
