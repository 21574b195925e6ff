// Usage: x11-window close|state TITLE
//   close: sends WM_DELETE_WINDOW to the top-level window titled TITLE, as a window manager's
//          close button does (prints nothing; exit 1 if there is no such window).
//   state: prints "viewable", "unmapped" or "missing".
//   snapshot TITLE FILE.png: writes what the window shows (X's own pixels, the toolkit's parts
//          included, which a page screenshot leaves out).
//   pixel TITLE X Y: prints the colour at that point of the window as #rrggbb.
//   watch-minimise TITLE: runs until killed, printing "ready" and then "minimise" each time the
//          window titled TITLE asks the window manager to minimise it (a desktop without one,
//          as under Xvfb, would otherwise leave no trace of the request).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Windows come and go while we walk the tree (a copy of the app that hands over and ends takes
// its hidden windows with it); Xlib's default handler would end this tool on the first of those.
int ignore_vanished_windows(Display*, XErrorEvent*) { return 0; }

Window find_window(Display* display, Window root, const std::string& title) {
  Window parent_return, root_return, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (title == name) {
        Atom protocols = XInternAtom(display, "WM_PROTOCOLS", True);
        Atom* list = nullptr;
        int n = 0;
        // GTK has a hidden leader window with the same title; the real one speaks WM_PROTOCOLS.
        if (protocols != None && XGetWMProtocols(display, children[i], &list, &n) && n > 0) found = children[i];
        if (list) XFree(list);
      }
      XFree(name);
    }
    if (!found) found = find_window(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

// The window's pixels as packed RGB rows.
std::vector<guchar> grab(Display* display, Window window, int& width, int& height) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return {};
  width = attributes.width;
  height = attributes.height;
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<guchar> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      guchar* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      out[0] = (p >> 16) & 0xff;
      out[1] = (p >> 8) & 0xff;
      out[2] = p & 0xff;
    }
  }
  XDestroyImage(image);
  return rgb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x11-window close|state|watch-minimise TITLE | snapshot TITLE FILE | pixel TITLE X Y\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  XSetErrorHandler(ignore_vanished_windows);
  const Window window = find_window(display, DefaultRootWindow(display), argv[2]);
  const std::string command = argv[1];
  if (command == "state") {
    if (!window) {
      std::puts("missing");
    } else {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, window, &attributes)) std::puts("missing");
      else std::puts(attributes.map_state == IsViewable ? "viewable" : "unmapped");
    }
    XCloseDisplay(display);
    return 0;
  }
  if (command == "close") {
    if (!window) {
      XCloseDisplay(display);
      return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
  }
  if ((command == "snapshot" && argc == 4) || (command == "pixel" && argc == 5)) {
    int width = 0, height = 0;
    auto rgb = window ? grab(display, window, width, height) : std::vector<guchar>{};
    XCloseDisplay(display);
    if (rgb.empty()) return 1;
    if (command == "pixel") {
      const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
      if (x < 0 || y < 0 || x >= width || y >= height) return 1;
      const guchar* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      std::printf("#%02x%02x%02x\n", p[0], p[1], p[2]);
      return 0;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3, nullptr, nullptr);
    const bool saved = gdk_pixbuf_save(pixbuf, argv[3], "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return saved ? 0 : 1;
  }
  if (command == "watch-minimise") {
    // The request is a WM_CHANGE_STATE message to the root window, which every client watching
    // the root's substructure receives.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const Atom change_state = XInternAtom(display, "WM_CHANGE_STATE", False);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != ClientMessage || event.xclient.message_type != change_state) continue;
      if (event.xclient.data.l[0] != IconicState) continue;
      char* name = nullptr;
      const bool ours = XFetchName(display, event.xclient.window, &name) && name && argv[2] == std::string(name);
      if (name) XFree(name);
      if (ours) {
        std::puts("minimise");
        std::fflush(stdout);
      }
    }
  }
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}
