// The headless back-end: no display at all.
//
// Nobody is at it: user actions, answers to boxes and common dialogs, and the rectangles of
// TrackRect come from the script standing in for the person (stand_in.h); a wait or a box the
// script cannot serve is a failure, never a hang. Text is measured with fixed metrics (at the default font size 8: every
// character 6 pixels wide, a line 13 high; other sizes in proportion). Drawing is recorded as
// text lines per window and per printed page, and painted (shapes, lines, points) into a canvas
// whose picture GetPicture returns. A print job is recorded; the clipboard lives in the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kesh/backend.h"

namespace kesh {

class HeadlessBackend : public Backend {
 public:
  const char* name() const override { return "headless"; }

  // Keys do what the standard controls do with them (headless/input.cpp).
  bool act(const Action& action, int32_t window, int32_t id) override;

  BoxReply box(const BoxRequest& request, const BoxReply* given) override;
  std::optional<std::string> choose_file(const FileRequest& request,
                                         const std::optional<std::string>* given) override;
  std::optional<Font> choose_font(const std::string& title, int32_t flags, const Font& initial,
                                  const std::optional<Font>* given) override;
  std::optional<int32_t> choose_colour(const std::string& title, int32_t flags, int32_t initial,
                                       const std::optional<int32_t>* given) override;
  std::optional<PrintChoice> choose_printer(const std::string& title, int32_t flags, const PrintChoice& initial,
                                            const std::optional<PrintChoice>* given) override;
  std::optional<Rect> track_rect(const Window& w, int32_t mode, int32_t handle, Size least, const Rect& rect,
                                 const Rect& bounds) override;

  Size measure(const Font& font, std::string_view line) override;
  void start_drawing(const Window& w, const Rect& extent, int32_t back) override;
  void draw(const Window* w, const DrawOp& op) override;
  std::string picture_of(const Window& w) override;
  void window_unloaded(const Window& w) override;

  Size screen() override { return screen_size; }
  std::vector<std::string> printers() override { return printer_names; }
  Size page_size() override { return Size{794, 1123}; }  // A4 at 96 dots per inch
  int32_t dpi() override { return 96; }
  bool start_job(const std::string& printer, int32_t copies, const std::string& file) override;
  void new_page() override;
  bool end_job() override;

  std::string clipboard() override { return clipboard_text; }
  void set_clipboard(std::string text) override { clipboard_text = std::move(text); }

  // -- What was shown, drawn and printed ------------------------------------------------------
  // Every box and common dialog in the order shown: its kind, title, text and buttons, and the
  // answer it got, as one line ("msgbox "Error" "text" [Continue|Halt] -> 2").
  std::vector<std::string> questions;

  struct Canvas {
    Rect extent;
    int32_t back = 0xFFFFFF;
    std::vector<int32_t> pixels;  // extent.width x extent.height, top row first
    std::vector<std::string> ops;
  };
  // Drawing per window handle (kept after the window is unloaded, for the tests to read).
  std::unordered_map<int32_t, Canvas> canvases;

  struct PrintJob {
    std::string printer;
    int32_t copies = 1;
    std::string file;  // the file the print dialog named
    std::vector<std::vector<std::string>> pages;
    bool finished = false;
  };
  std::vector<PrintJob> jobs;

  Size screen_size{1024, 768};
  std::vector<std::string> printer_names{"PDF"};
  std::string clipboard_text;
};

std::unique_ptr<Backend> make_headless_backend();
// The back-end in use when it is the headless one, else null.
HeadlessBackend* headless();

}  // namespace kesh
