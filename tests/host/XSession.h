// A connection to an X display that plays a program's window as a person would: it finds the
// window, moves the pointer and presses its button through the XTest extension, and reads the
// window's pixels.
#pragma once

// standard library
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// libraries
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace quorvex::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    int saturation() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// One grab of a window's pixels; points are window pixels from its top left.
class WindowPixels {
  public:
    explicit WindowPixels(XImage* image) : image_(image) {}
    bool valid() const { return image_ != nullptr; }
    Rgb at(int x, int y) const {
        const unsigned long p = XGetPixel(image_.get(), x, y);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }

  private:
    struct Release {
        void operator()(XImage* image) const { XDestroyImage(image); }
    };
    std::unique_ptr<XImage, Release> image_;
};

class XSession {
  public:
    // Connects to the display (":3"); connected() says whether it could, and whether the display
    // has the XTest extension.
    explicit XSession(const std::string& display)
        : display_(XOpenDisplay(display.c_str()), XCloseDisplay) {
        int event = 0, error = 0, major = 0, minor = 0;
        xtest_ = display_ && XTestQueryExtension(display_.get(), &event, &error, &major, &minor);
    }
    bool connected() const { return xtest_; }

    // Waits for a mapped top-level window of exactly that size; true when one shows in time.
    bool awaitWindow(int width, int height, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (findWindow(width, height)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void forgetWindow() { window_.reset(); }

    // The pointer to a window pixel (from its top left), and its left button.
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_.get(), DefaultScreen(display_.get()), window_->x + x,
                             window_->y + y, CurrentTime);
        XFlush(display_.get());
    }
    void button(bool down) {
        XTestFakeButtonEvent(display_.get(), 1, down ? True : False, CurrentTime);
        XFlush(display_.get());
    }

    // The window's pixels now (invalid when the window is gone).
    WindowPixels grab() {
        XImage* image = XGetImage(display_.get(), DefaultRootWindow(display_.get()), window_->x,
                                  window_->y, static_cast<unsigned>(window_->width),
                                  static_cast<unsigned>(window_->height), AllPlanes, ZPixmap);
        return WindowPixels(image);
    }

  private:
    struct Placed {
        int x, y, width, height;
    };

    bool findWindow(int width, int height) {
        Display* d = display_.get();
        Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
        window_.reset();
        for (unsigned i = 0; i < count && !window_; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable ||
                a.width != width || a.height != height)
                continue;
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(d, children[i], root, 0, 0, &x, &y, &child);
            window_ = Placed{x, y, a.width, a.height};
        }
        if (children) XFree(children);
        return window_.has_value();
    }

    std::unique_ptr<Display, int (*)(Display*)> display_;
    bool xtest_ = false;
    std::optional<Placed> window_;
};

}  // namespace quorvex::testing
