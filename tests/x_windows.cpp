/*
 * Looks up a top-level window by its exact title among the root's direct children, then either
 * reads its geometry or sends it a close message. Each public call opens its own display
 * connection and closes it before returning, so no window id or other state outlives a call. A
 * display that cannot be opened gives the same result as a missing window.
 */
#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x_test {
namespace {

// The first mapped child of the root titled `title`; 0 when none (without a window manager nothing reparents them).
Window find(Display *dpy, const std::string &title) {
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return 0;
    // XQueryTree lists children from bottom to top of the stack, so of two viewable windows with
    // the same title the lower one wins.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        char *name = nullptr;
        if (XGetWindowAttributes(dpy, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(dpy, children[i], &name) && name && title == name)
            found = children[i];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

WindowSeen window_titled(const std::string &display, const std::string &title) {
    WindowSeen seen;
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy)
        return seen;
    if (Window w = find(dpy, title)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(dpy, w, &attributes)) {
            seen.found = true;
            // The window is a direct child of the root, so these parent-relative coordinates are
            // also root coordinates.
            seen.x = attributes.x;
            seen.y = attributes.y;
            seen.width = attributes.width;
            seen.height = attributes.height;
        }
        XSizeHints hints{};
        long supplied = 0;
        // Without PMinSize the hint fields carry no request, so the minimum stays 0 by 0.
        if (XGetWMNormalHints(dpy, w, &hints, &supplied) && (hints.flags & PMinSize)) {
            seen.min_width = hints.min_width;
            seen.min_height = hints.min_height;
        }
    }
    XCloseDisplay(dpy);
    return seen;
}

// True means the window was found, not that it has closed: the program handles the message in its
// own time.
bool ask_to_close(const std::string &display, const std::string &title) {
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy)
        return false;
    Window w = find(dpy, title);
    if (w) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        XSendEvent(dpy, w, False, NoEventMask, &event);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return w != 0;
}

} // namespace x_test
