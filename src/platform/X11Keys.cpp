// Typing into another program's window on an X11 display: the program's window is
// found by the process id it publishes (_NET_WM_PID), brought to the front, and once it
// has the focus the keys are pressed through the XTest extension, which the display
// delivers to the focused window as if they came from the keyboard.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "core/Encoding.h"
#include "platform/ProgramKeys.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(50);
// A window manager may take a moment to honour a request for the focus: it is asked
// again only after this long.
constexpr auto kRaiseInterval = std::chrono::milliseconds(500);
constexpr int kMaxDepth = 64;

// Windows vanish and focus requests are refused while a program starts up; such
// errors are expected, and Xlib's default handler would end this program on them.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A connection to the display for one hand-off, with X errors ignored while it lasts.
class Connection {
 public:
  explicit Connection(const std::string& name) : display(XOpenDisplay(name.c_str())) {
    if (display) previous_ = XSetErrorHandler(IgnoreXError);
  }
  ~Connection() {
    if (!display) return;
    XSync(display, False);  // errors of this connection arrive before the handler goes
    XSetErrorHandler(previous_);
    XCloseDisplay(display);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display;

 private:
  XErrorHandler previous_ = nullptr;
};

// Whether process `candidate` is `ancestor` or was started by it, directly or not (a
// program file that is a script starting the real program).
bool IsOrDescendsFrom(long candidate, long ancestor) {
  for (int depth = 0; depth < kMaxDepth && candidate > 1; ++depth) {
    if (candidate == ancestor) return true;
    std::ifstream stat("/proc/" + std::to_string(candidate) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    if (!(rest >> state >> parent)) return false;
    candidate = parent;
  }
  return false;
}

// The process id a window publishes; 0 when it publishes none.
long WindowPid(Display* d, Window w, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    // Xlib hands 32-bit properties over as longs.
    if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// The parent of a window; None at the root or when the window is gone.
Window ParentOf(Display* d, Window w) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return None;
  if (children) XFree(children);
  return parent == root ? None : parent;
}

// Whether the focus is in a window of the program: the focused window or the nearest
// window above it that publishes a process id.
bool FocusIsOnProgram(Display* d, Atom pidAtom, long pid) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (focus == None || focus == PointerRoot) return false;
  for (Window w = focus; w != None; w = ParentOf(d, w)) {
    const long owner = WindowPid(d, w, pidAtom);
    if (owner > 0) return IsOrDescendsFrom(owner, pid);
  }
  return false;
}

bool IsShown(Display* d, Window w) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
}

// The windows the window manager lists as the top-level windows of programs; empty
// when there is no window manager that keeps such a list.
std::vector<Window> ManagedWindows(Display* d, Window root) {
  std::vector<Window> windows;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom list = XInternAtom(d, "_NET_CLIENT_LIST", False);
  if (XGetWindowProperty(d, root, list, 0, 65536, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (type == XA_WINDOW && format == 32) {
      const auto* ids = reinterpret_cast<const Window*>(data);
      windows.assign(ids, ids + count);
    }
    XFree(data);
  }
  return windows;
}

// The first shown window of the program: among the window manager's list when there is
// one, else found by walking the window tree (a display without a window manager).
Window ProgramWindow(Display* d, Window root, Atom pidAtom, long pid) {
  auto matches = [&](Window w) {
    const long owner = WindowPid(d, w, pidAtom);
    return owner > 0 && IsOrDescendsFrom(owner, pid) && IsShown(d, w);
  };
  const std::vector<Window> managed = ManagedWindows(d, root);
  for (Window w : managed)
    if (matches(w)) return w;
  if (!managed.empty()) return None;
  std::vector<Window> pending{root};
  while (!pending.empty()) {
    const Window w = pending.back();
    pending.pop_back();
    if (w != root && matches(w)) return w;
    Window rootOut = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &rootOut, &parent, &children, &count)) continue;
    pending.insert(pending.end(), children, children + count);
    if (children) XFree(children);
  }
  return None;
}

// Asks the window manager to activate the window, as a task bar does, and where there
// is none raises it and gives it the focus directly.
void BringToFront(Display* d, Window root, Window w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // the request comes from a task bar or the like
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XRaiseWindow(d, w);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XFlush(d);
}

KeySym NamedKeySym(int key) {
  switch (key) {
    case 8: return XK_BackSpace;
    case 9: return XK_Tab;
    case 13: return XK_Return;
    case 19: return XK_Pause;
    case 20: return XK_Caps_Lock;
    case 27: return XK_Escape;
    case 33: return XK_Prior;
    case 34: return XK_Next;
    case 35: return XK_End;
    case 36: return XK_Home;
    case 37: return XK_Left;
    case 38: return XK_Up;
    case 39: return XK_Right;
    case 40: return XK_Down;
    case 44: return XK_Print;
    case 45: return XK_Insert;
    case 46: return XK_Delete;
    case 47: return XK_Help;
    case 144: return XK_Num_Lock;
    case 145: return XK_Scroll_Lock;
    default: break;
  }
  if (key >= 112 && key <= 127) return XK_F1 + static_cast<KeySym>(key - 112);
  return NoSymbol;
}

// The code point of a Windows-1252 character.
unsigned long CodePoint(char c) {
  const std::string utf8 = core::Cp1252ToUtf8(std::string(1, c));
  const auto byte = [&](size_t i) { return static_cast<unsigned long>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 1) return byte(0);
  if (utf8.size() == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
  if (utf8.size() == 3) return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
  return 0;
}

KeySym KeySymOf(const ProgramKey& key) {
  const KeySym named = NamedKeySym(key.key);
  if (named != NoSymbol) return named;
  if (key.ch != 0) {
    // Latin-1 characters are their own key symbols; others are the code point marked
    // as Unicode.
    const unsigned long point = CodePoint(key.ch);
    if (point >= 0x20 && point < 0x100 && !(point >= 0x7F && point < 0xA0)) return point;
    if (point >= 0x100) return 0x01000000 | point;
    return NoSymbol;
  }
  if (key.key >= 'A' && key.key <= 'Z') return XK_a + static_cast<KeySym>(key.key - 'A');
  if (key.key >= '0' && key.key <= '9') return static_cast<KeySym>(key.key);
  return NoSymbol;
}

// A key as the display's keyboard types it: its key code, with the modifier keys held.
struct Stroke {
  KeyCode code = 0;
  std::vector<KeyCode> held;
};

// The strokes of all the keys; false (with the key's description) when one of them is
// not on the display's keyboard, so that none is typed then.
bool ResolveStrokes(Display* d, const std::vector<ProgramKey>& keys, std::vector<Stroke>& out, std::string& missing) {
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
  for (const ProgramKey& key : keys) {
    const KeySym sym = KeySymOf(key);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    bool shifted = false;
    if (code != 0 && XkbKeycodeToKeysym(d, code, 0, 0) != sym) shifted = XkbKeycodeToKeysym(d, code, 0, 1) == sym;
    const bool onKeyboard = code != 0 && (shifted || XkbKeycodeToKeysym(d, code, 0, 0) == sym);
    const bool modifiersThere = (!(shifted || (key.modifiers & 1)) || shift) && (!(key.modifiers & 2) || control) &&
                                (!(key.modifiers & 4) || alt);
    if (!onKeyboard || !modifiersThere) {
      missing = sym != NoSymbol && XKeysymToString(sym) ? XKeysymToString(sym) : "code " + std::to_string(key.key);
      return false;
    }
    Stroke stroke;
    stroke.code = code;
    if (shifted || (key.modifiers & 1)) stroke.held.push_back(shift);
    if (key.modifiers & 2) stroke.held.push_back(control);
    if (key.modifiers & 4) stroke.held.push_back(alt);
    out.push_back(stroke);
  }
  return true;
}

void Type(Display* d, const std::vector<Stroke>& strokes) {
  for (const Stroke& s : strokes) {
    for (KeyCode held : s.held) XTestFakeKeyEvent(d, held, True, CurrentTime);
    XTestFakeKeyEvent(d, s.code, True, CurrentTime);
    XTestFakeKeyEvent(d, s.code, False, CurrentTime);
    for (auto it = s.held.rbegin(); it != s.held.rend(); ++it) XTestFakeKeyEvent(d, *it, False, CurrentTime);
  }
  // Returns once the display has handled every key.
  XSync(d, False);
}

std::string Duration(std::chrono::milliseconds wait) {
  const long long ms = wait.count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
  return std::to_string(ms) + " milliseconds";
}

}  // namespace

X11ProgramKeys::X11ProgramKeys(DisplayChoice display, std::chrono::milliseconds focusWait)
    : display_(std::move(display)), focusWait_(focusWait) {}

KeyHandOff X11ProgramKeys::TypeInto(int pid, const std::vector<ProgramKey>& keys) {
  if (display_.display.empty()) return {false, display_.whyNone};
  if (pid <= 0) return {false, "its process is not known"};
  Connection connection(display_.display);
  Display* d = connection.display;
  if (!d) return {false, "the X11 display " + display_.display + " could not be opened"};
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor))
    return {false, "the X11 display " + display_.display + " has no XTest extension to type with"};
  std::vector<Stroke> strokes;
  std::string missing;
  if (!ResolveStrokes(d, keys, strokes, missing))
    return {false, "the key " + missing + " is not on the keyboard of the X11 display"};

  const Window root = DefaultRootWindow(d);
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  const Clock::time_point deadline = Clock::now() + focusWait_;
  Clock::time_point nextRaise = Clock::now();
  for (;;) {
    if (FocusIsOnProgram(d, pidAtom, pid)) {
      Type(d, strokes);
      return {true, {}};
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    if (now >= nextRaise) {
      if (const Window w = ProgramWindow(d, root, pidAtom, pid); w != None) {
        BringToFront(d, root, w);
        nextRaise = now + kRaiseInterval;
        continue;  // the focus may be there at once
      }
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return {false, "no window of it had the focus within " + Duration(focusWait_)};
}

}  // namespace platform
