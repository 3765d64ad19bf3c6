// "Shift held now" on Linux: the X server's key map, read without a window. The test presses Shift through the
// XTest extension of a private Xvfb server, so it needs no keyboard and no desktop. Built for Linux only.
#include "app_os.h"
#include "private_display.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

struct X {
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void *xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    void *(*open)(const char *) = nullptr;
    int (*close)(void *) = nullptr;
    unsigned char (*keycode)(void *, unsigned long) = nullptr;
    int (*sync)(void *, int) = nullptr;
    int (*fake_key)(void *, unsigned, int, unsigned long) = nullptr;
    X() {
        if (!x11 || !xtst)
            return;
        open = reinterpret_cast<decltype(open)>(dlsym(x11, "XOpenDisplay"));
        close = reinterpret_cast<decltype(close)>(dlsym(x11, "XCloseDisplay"));
        keycode = reinterpret_cast<decltype(keycode)>(dlsym(x11, "XKeysymToKeycode"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(x11, "XSync"));
        fake_key = reinterpret_cast<decltype(fake_key)>(dlsym(xtst, "XTestFakeKeyEvent"));
    }
    bool usable() const { return open && close && keycode && sync && fake_key; }
};

} // namespace

TEST(OsKeyboard, ShiftHeldIsReadFromTheXServersKeyMap) {
    X x;
    if (!x.usable())
        GTEST_SKIP() << "libX11 or libXtst is not installed";
    olvane_test::PrivateDisplay display;
    if (!display.up)
        GTEST_SKIP() << "no Xvfb server could be started";
    void *dpy = x.open(display.name.c_str());
    ASSERT_NE(dpy, nullptr);
    EXPECT_FALSE(app::os::shift_held());
    for (unsigned long sym : {0xffe1UL, 0xffe2UL}) { // left, then right Shift
        unsigned code = x.keycode(dpy, sym);
        ASSERT_NE(code, 0u);
        x.fake_key(dpy, code, 1, 0);
        x.sync(dpy, 0);
        EXPECT_TRUE(app::os::shift_held()) << "keysym " << std::hex << sym;
        x.fake_key(dpy, code, 0, 0);
        x.sync(dpy, 0);
        EXPECT_FALSE(app::os::shift_held());
    }
    unsigned other = x.keycode(dpy, 0xffe3UL); // Control is not Shift
    x.fake_key(dpy, other, 1, 0);
    x.sync(dpy, 0);
    EXPECT_FALSE(app::os::shift_held());
    x.fake_key(dpy, other, 0, 0);
    x.sync(dpy, 0);
    x.close(dpy);
}
