// KESH routines of the dialog family: common dialogs and boxes, asked of the script standing in
// for the person or of the person through the back-end (stand_in.h).
#include <cstring>

#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/stand_in.h"
#include "kesh/util.h"

namespace kesh {

namespace {

constexpr int32_t MULTIPLE_FILES = 0x10;

// The text a caller put in an in/out buffer.
std::string buffer_text(const char* buf, int32_t size) {
  // A null buffer or a size of zero or less reads as empty text, so a dialog then starts with
  // nothing filled in.
  if (buf == nullptr || size <= 0) return {};
  // The scan stops at size, so a buffer without a terminating zero is not read past its end.
  return std::string(buf, ::strnlen(buf, static_cast<std::size_t>(size)));
}

// Shared path of the open, folder and save dialogs. A cancelled dialog becomes empty text in the
// caller's buffer with a result of 0, so a caller tells cancelling from choosing by the text, not
// by the return value.
int32_t file_dialog(FileRequest::Kind kind, const char* title, int32_t flags, const char* pattern,
                    const char* filter, char* buf, int32_t size) {
  FileRequest r;
  r.kind = kind;
  r.title = arg(title);
  r.flags = flags;
  r.pattern = arg(pattern);
  r.filter = arg(filter);
  std::string chosen = ask::file(r).value_or("");
  // With several files allowed, a list such as "a.txt\nb.txt" gets a closing line end, so that
  // each name in it ends with one. An empty choice stays empty, since a lone line end would no
  // longer look like a cancelled dialog.
  if ((flags & MULTIPLE_FILES) != 0 && kind == FileRequest::Kind::Open && !chosen.empty() &&
      chosen.back() != '\n')
    chosen += '\n';
  return put_text(buf, size, chosen) ? 0 : err::BUFFER_TOO_SMALL;
}

// One caption per line, without the '\r' of a CR LF line end. Blank lines are dropped before
// anything is counted, so "Yes\n\nNo" gives two buttons and "No" is button 2, not 3.
std::vector<std::string> captions_of(const char* captions) {
  std::vector<std::string> out;
  for (std::string& line : os::lines_as_is(arg(captions))) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(std::move(line));
  }
  return out;
}

// Button numbers count from 1, so the first button gives 101 and the second 102. A box closed
// without a button has number 0 and gives 2, which keeps it apart from every button.
int32_t box_result(const BoxReply& reply) { return reply.button == 0 ? 2 : 100 + reply.button; }

}  // namespace

int32_t Api::OpenFileDialog(const char* title, int32_t flags, const char* pattern,
                            const char* filter, char* buf, int32_t size) {
  return file_dialog(FileRequest::Kind::Open, title, flags, pattern, filter, buf, size);
}

int32_t Api::OpenFolderDialog(const char* title, int32_t flags, const char* folder, char* buf,
                              int32_t size) {
  // The starting folder travels in the pattern field and there is no filter. The flag for several
  // files has no effect here, because file_dialog heeds it for the open dialog alone.
  return file_dialog(FileRequest::Kind::Folder, title, flags, folder, nullptr, buf, size);
}

int32_t Api::SaveAsDialog(const char* title, int32_t flags, const char* pattern,
                          const char* filter, char* buf, int32_t size) {
  return file_dialog(FileRequest::Kind::Save, title, flags, pattern, filter, buf, size);
}

int32_t Api::PrintDialog(const char* title, int32_t flags, char* buf, int32_t size,
                         int32_t* copies, int32_t* from_page, int32_t* to_page, int32_t* collate,
                         int32_t* orientation) {
  // The caller's integers are both input and output, and a null pointer leaves its value out of
  // both. This array, fields and values below are matched by index, so all three must keep the
  // same order.
  int32_t* ints[] = {copies, from_page, to_page, collate, orientation};
  PrintChoice initial;
  initial.printer = buffer_text(buf, size);
  int32_t* fields[] = {&initial.copies, &initial.from_page, &initial.to_page, &initial.collate,
                       &initial.orientation};
  for (int i = 0; i < 5; ++i)
    if (ints[i] != nullptr) *fields[i] = *ints[i];
  // Offering the selection, the first integer is the print-selection choice.
  const bool offers_selection = (flags & PRINT_DIALOG_SELECTION) != 0;
  // The caller's first integer means yes or no here, not a count. With 1 in it, selection becomes
  // true and copies goes to 0, so that the 1 is not offered as one copy.
  if (offers_selection) {
    initial.selection = initial.copies != 0;
    initial.copies = 0;
  }
  auto chosen = ask::printer(std::string(arg(title)), flags, initial);
  // The next job to the chosen printer goes to the file the dialog named.
  model().print_file = chosen ? chosen->file : std::string();
  // Cancelling empties the printer name but leaves the caller's integers as they were, and the
  // result is still 0.
  if (!chosen) {
    put_text(buf, size, "");
    return 0;
  }
  // The reverse of the step before the dialog: the choice goes back into the first integer as 1 or
  // 0, replacing the number of copies.
  if (offers_selection) chosen->copies = chosen->selection ? 1 : 0;
  const int32_t values[] = {chosen->copies, chosen->from_page, chosen->to_page, chosen->collate,
                            chosen->orientation};
  for (int i = 0; i < 5; ++i)
    if (ints[i] != nullptr) *ints[i] = values[i];
  return put_text(buf, size, chosen->printer) ? 0 : err::BUFFER_TOO_SMALL;
}

int32_t Api::FontDialog(const char* title, int32_t flags, char* buf, int32_t size,
                        int32_t* font_size, uint8_t* bold, uint8_t* italic) {
  // The caller's values are what the dialog starts from; a missing pointer counts as size 0, not
  // bold or not italic.
  Font initial{buffer_text(buf, size), font_size != nullptr ? *font_size : 0,
               bold != nullptr && *bold != 0, italic != nullptr && *italic != 0};
  auto chosen = ask::font(std::string(arg(title)), flags, initial);
  // As in the print dialog, an empty name is the sign of cancelling, and size, bold and italic
  // keep the caller's values.
  if (!chosen) {
    put_text(buf, size, "");
    return 0;
  }
  if (font_size != nullptr) *font_size = chosen->size;
  if (bold != nullptr) *bold = chosen->bold ? 1 : 0;
  if (italic != nullptr) *italic = chosen->italic ? 1 : 0;
  return put_text(buf, size, chosen->name) ? 0 : err::BUFFER_TOO_SMALL;
}

int32_t Api::ColourDialog(const char* title, int32_t flags, int32_t* colour) {
  auto chosen = ask::colour(std::string(arg(title)), flags, colour != nullptr ? *colour : 0);
  // The result is 0 either way, so NO_COLOUR in the caller's integer is the only sign that the
  // dialog was cancelled.
  if (colour != nullptr) *colour = chosen.value_or(NO_COLOUR);
  return 0;
}

int32_t Api::MsgBox(int32_t, const char* title, const char* text, const char* captions, int32_t) {
  BoxRequest r;
  r.title = arg(title);
  r.text = arg(text);
  r.buttons = captions_of(captions);
  return box_result(ask::box(r));
}

// Unlike the other boxes, this one returns the fixed id of the button pressed, not its position.
// With flags 3 the buttons are Yes, No and Cancel, and pressing the second returns 7.
int32_t Api::MsgBoxEx(int32_t, const char* text, int32_t flags, const char* title,
                      const char* text2, const char* text3, int32_t) {
  struct Button {
    const char* caption;
    int32_t id;
  };
  // The standard boxes' buttons with the platform's access keys: a box answers the letter of
  // each (OK, Cancel and Help have none; Enter and Escape press them).
  static const std::vector<Button> SETS[] = {
      {{"OK", 1}},
      {{"OK", 1}, {"Cancel", 2}},
      {{"&Abort", 3}, {"&Retry", 4}, {"&Ignore", 5}},
      {{"&Yes", 6}, {"&No", 7}, {"Cancel", 2}},
      {{"&Yes", 6}, {"&No", 7}},
      {{"&Retry", 4}, {"Cancel", 2}},
      {{"Cancel", 2}, {"&Try Again", 10}, {"&Continue", 11}},
  };
  // The low four bits choose the set, and the values 7 to 15, which have none, get the single OK
  // button. The set is copied because Help may be added to it.
  const int32_t set = flags & 0xF;
  std::vector<Button> buttons = set < 7 ? SETS[set] : SETS[0];
  if ((flags & 0x4000) != 0) buttons.push_back({"Help", 9});
  BoxRequest r;
  r.title = arg(title);
  r.text = arg(text);
  // Each further text that is not empty goes on a line of its own below the first.
  for (const char* more : {text2, text3})
    if (!arg(more).empty()) r.text += "\n" + std::string(arg(more));
  r.flags = flags;
  for (const Button& b : buttons) r.buttons.emplace_back(b.caption);
  BoxReply reply = ask::box(r);
  // The reply counts from 1 and the list from 0. A number outside the list is handled like a
  // closed box.
  if (reply.button >= 1 && reply.button <= static_cast<int32_t>(buttons.size()))
    return buttons[static_cast<std::size_t>(reply.button - 1)].id;
  // Closed: Cancel where the box has one, else its only or last button.
  for (const Button& b : buttons)
    if (b.id == 2) return 2;
  return buttons.back().id;
}

int32_t Api::InputBox(int32_t, const char* caption, const char* prompt, const char* captions,
                      int32_t, char* buf, int32_t size) {
  BoxRequest r;
  r.kind = BoxRequest::Kind::Input;
  r.title = arg(caption);
  r.text = arg(prompt);
  r.buttons = captions_of(captions);
  // The text already in the buffer is offered as the starting input.
  r.input = buffer_text(buf, size);
  BoxReply reply = ask::box(r);
  // The buffer is written when a button was pressed, whichever it was. Closing the box leaves the
  // caller's text in place.
  if (reply.button != 0) put_text(buf, size, reply.text);
  return box_result(reply);
}

int32_t Api::ListBox(int32_t, const char* caption, const char* prompt, const char* items,
                     const char* captions, int32_t, int32_t, int32_t, char* buf, int32_t size) {
  BoxRequest r;
  r.kind = BoxRequest::Kind::List;
  r.title = arg(caption);
  r.text = arg(prompt);
  // Items are passed on unfiltered, so a blank line stays an item, while blank captions are
  // dropped. The buffer is output only; its old text is not offered as a choice.
  r.items = os::lines_as_is(arg(items));
  r.buttons = captions_of(captions);
  BoxReply reply = ask::box(r);
  if (reply.button != 0) put_text(buf, size, reply.text);
  return box_result(reply);
}

}  // namespace kesh
