// A stand-in for a sibling program: one window on the display of DISPLAY that publishes
// this process's id, as the suite's programs do, and records every key pressed in it,
// one key symbol name a line (modifier keys left out), in the file named as this program followed by ".keys".
// It writes its process id to the program's name followed by ".pid", and ends when
// told to or after half a minute, so that none is ever left behind.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int, char** argv) {
  alarm(30);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const std::string self = argv[0];
  if (FILE* pid = std::fopen((self + ".pid").c_str(), "w")) {
    std::fprintf(pid, "%ld\n", static_cast<long>(getpid()));
    std::fclose(pid);
  }
  FILE* keys = std::fopen((self + ".keys").c_str(), "w");
  if (!keys) return 3;

  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
  const long pid = static_cast<long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSelectInput(display, window, KeyPressMask);
  XMapWindow(display, window);
  XFlush(display);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != KeyPress) continue;
    KeySym symbol = NoSymbol;
    char text[8];
    XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
    if (IsModifierKey(symbol)) continue;  // Shift held for a capital is part of its key
    const char* name = XKeysymToString(symbol);
    std::fprintf(keys, "%s\n", name ? name : "?");
    std::fflush(keys);
  }
}
