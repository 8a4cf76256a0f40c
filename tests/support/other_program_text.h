// Another program on the X server that offers a text of its own on the clipboard and as the X
// selection (the one the middle button pastes), as X programs offer text: in UTF-8 (UTF8_STRING,
// and "text/plain;charset=utf-8"), to whoever asks, while it owns them. It answers from a thread
// with a connection of its own, so that the test's own connection may press keys meanwhile.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace test {

class OtherProgramText {
 public:
  explicit OtherProgramText(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) {
      failure = "cannot open the display " + display;
      return;
    }
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    plain_utf8_ = XInternAtom(display_, "text/plain;charset=utf-8", False);
    XFlush(display_);
    serving_ = std::thread([this] { serve(); });
  }
  ~OtherProgramText() {
    stop_ = true;
    if (serving_.joinable()) serving_.join();
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  OtherProgramText(const OtherProgramText&) = delete;
  OtherProgramText& operator=(const OtherProgramText&) = delete;

  bool ready() const { return failure.empty(); }
  // The window through which this program offers its text.
  Window window() const { return window_; }
  std::string failure;

  // Takes the clipboard and the X selection with `utf8` (bytes as this program gives them); true
  // once the X server says this program owns both.
  bool offer(const std::string& utf8) {
    std::unique_lock<std::mutex> held(lock_);
    text_ = utf8;
    asked_ = true;
    owned_.reset();
    changed_.wait(held, [&] { return owned_.has_value(); });
    return *owned_;
  }

 private:
  void serve() {
    while (!stop_) {
      {
        std::lock_guard<std::mutex> held(lock_);
        if (asked_) {
          asked_ = false;
          XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
          XSetSelectionOwner(display_, XA_PRIMARY, window_, CurrentTime);
          XSync(display_, False);
          owned_ = XGetSelectionOwner(display_, clipboard_) == window_ &&
                   XGetSelectionOwner(display_, XA_PRIMARY) == window_;
          changed_.notify_all();
        }
      }
      if (XPending(display_) == 0) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, 10);
        continue;
      }
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == SelectionRequest) answer(e.xselectionrequest);
    }
  }

  void answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // An old client names no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    reply.xselection.property = property;
    if (request.target == targets_) {
      const std::vector<Atom> offered = {targets_, utf8_, plain_utf8_};
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
    } else if (request.target == utf8_ || request.target == plain_utf8_) {
      std::string text;
      {
        std::lock_guard<std::mutex> held(lock_);
        text = text_;
      }
      XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    } else {
      reply.xselection.property = None;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  Atom clipboard_ = None, targets_ = None, utf8_ = None, plain_utf8_ = None;
  std::mutex lock_;
  std::condition_variable changed_;
  std::string text_;
  bool asked_ = false;
  std::optional<bool> owned_;
  std::atomic<bool> stop_{false};
  std::thread serving_;
};

}  // namespace test
