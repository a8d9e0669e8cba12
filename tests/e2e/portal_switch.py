"""Takes a session's portal away and brings it back on the same address."""
import socket
import struct
import threading
import time

from harness import GAME_PATH, PORT, Portal, answer

SERVER_ERROR_COLOUR = (0xaa, 0x22, 0x88)


def server_error(request):
    """A portal route that answers with a page of its own and status 500."""
    answer(request, b"<html><body style='margin:0;background:#aa2288'>busy</body></html>", "text/html",
           status=500)


class RefusingPortal:
    """The portal's address with a server that reads each request and resets
    the connection unanswered, so every request of the program is counted."""

    def __init__(self):
        self.requests = []
        self.listener = socket.create_server(("127.0.0.1", PORT))
        self.listener.settimeout(0.2)
        self.running = True
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while self.running:
            try:
                connection, _ = self.listener.accept()
            except (socket.timeout, OSError):
                continue
            threading.Thread(target=self.drop, args=(connection,), daemon=True).start()

    def drop(self, connection):
        # A connection opened ahead of need may carry no request.
        connection.settimeout(2)
        try:
            if connection.recv(4096).startswith(b"GET " + GAME_PATH.encode()):
                self.requests.append(time.monotonic())
        except OSError:
            pass
        # A reset, not an orderly close, which would be an empty answer.
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        connection.close()

    def close(self):
        self.running = False
        self.thread.join()
        self.listener.close()


class PortalSwitch:
    """For Session classes: the portal goes away and comes back."""

    def portal_goes_away(self):
        self.portal.shutdown()
        self.portal.server_close()

    def portal_comes_back(self):
        self.portal = Portal(self.pages)
        self.addCleanup(self.portal.server_close)
        self.addCleanup(self.portal.shutdown)

    def refusing_portal(self):
        self.portal_goes_away()
        refusing = RefusingPortal()
        self.addCleanup(refusing.close)
        return refusing
