// What the end-to-end tests need of X11 beyond xdotool:
//   x11_helper grab-f5        hold F5 like another program would, until killed
//   x11_helper close <window> ask a window to close, as a window manager does
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int GrabF5(Display* display) {
  const Window root = DefaultRootWindow(display);
  XGrabKey(display, XKeysymToKeycode(display, XK_F5), 0, root, False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  std::puts("grabbed");
  std::fflush(stdout);
  for (;;) pause();
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  if (argc == 2 && std::strcmp(argv[1], "grab-f5") == 0) return GrabF5(display);
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    return Close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
  }
  std::fputs("usage: x11_helper grab-f5 | close <window>\n", stderr);
  return 2;
}
