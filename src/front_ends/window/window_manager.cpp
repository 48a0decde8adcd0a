// SPDX-License-Identifier: GPL-3.0-or-later
#include "front_ends/window/window_manager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace platform::window_manager {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib as SDL loaded it: the window module does not link Xlib itself, since
// only a window on X11 needs it.
struct Xlib {
  decltype(&XInternAtom) internAtom{nullptr};
  decltype(&XGetWindowProperty) getWindowProperty{nullptr};
  decltype(&XQueryTree) queryTree{nullptr};
  decltype(&XFree) free{nullptr};

  bool Load() {
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return false;
    internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(library, "XInternAtom"));
    getWindowProperty = reinterpret_cast<decltype(getWindowProperty)>(dlsym(library, "XGetWindowProperty"));
    queryTree = reinterpret_cast<decltype(queryTree)>(dlsym(library, "XQueryTree"));
    free = reinterpret_cast<decltype(free)>(dlsym(library, "XFree"));
    // The library stays loaded: SDL holds it too.
    dlclose(library);
    return internAtom != nullptr && getWindowProperty != nullptr && queryTree != nullptr && free != nullptr;
  }

  // The values of a property made of 32-bit items (windows, atoms), at most
  // `most` of them; the number read.
  int ReadList(Display* display, Window window, Atom property, Atom type, unsigned long* values, int most) const {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    if (getWindowProperty(display, window, property, 0, most, False, type, &actualType, &actualFormat, &count,
                          &bytesAfter, &data) != Success) {
      return 0;
    }
    int read = 0;
    if (data != nullptr && actualType == type && actualFormat == 32) {
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      for (; read < static_cast<int>(count) && read < most; ++read) values[read] = items[read];
    }
    if (data != nullptr) free(data);
    return read;
  }

  bool IsChildOfRoot(Display* display, Window root, Window window) const {
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (queryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned int index = 0; index < count && !found; ++index) found = children[index] == window;
    if (children != nullptr) free(children);
    return found;
  }
};

constexpr int kMostSupported = 256;

}  // namespace

bool MakesWindowsFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Xlib xlib;
  if (!xlib.Load()) return true;
  Display* display = info.info.x11.display;
  const Window root = DefaultRootWindow(display);
  const Atom check = xlib.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  const Atom supported = xlib.internAtom(display, "_NET_SUPPORTED", True);
  const Atom fullScreen = xlib.internAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (check == None || supported == None || fullScreen == None) return false;
  // A window manager that ended leaves its mark on the root window: its
  // check window must still be there and name itself. It is looked for
  // among the root's children first, since asking a window that is gone
  // would be an X error.
  unsigned long checkWindow = None;
  if (xlib.ReadList(display, root, check, XA_WINDOW, &checkWindow, 1) != 1) return false;
  if (!xlib.IsChildOfRoot(display, root, checkWindow)) return false;
  unsigned long named = None;
  if (xlib.ReadList(display, checkWindow, check, XA_WINDOW, &named, 1) != 1 || named != checkWindow) return false;
  unsigned long atoms[kMostSupported];
  const int count = xlib.ReadList(display, root, supported, XA_ATOM, atoms, kMostSupported);
  for (int index = 0; index < count; ++index) {
    if (atoms[index] == fullScreen) return true;
  }
  return false;
}

#else

bool MakesWindowsFullScreen(SDL_Window*) { return true; }

#endif

}  // namespace platform::window_manager
