/*
 * Shows KESH's file, folder, printer, font, colour, message, input and list boxes and turns their
 * results into runtime values. Where a box returns text, KESH writes it into a local buffer and
 * the caller's variable is assigned only after the call. File and folder names pass a further
 * gate: a name that overflowed its buffer, or that name_can_be_held rejects, is reported through
 * MSGBOXEX and not handed on. A closed message box and an input or list box left without OK give
 * the empty text.
 */
#include "runtime/dialogs.h"

#include <algorithm>
#include <string>

#include "kesh/kesh.h"
#include "os/text.h"
#include "runtime/binding.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr std::size_t NAME_BUFFER = 256;
constexpr std::size_t MULTI_NAME_BUFFER = 2040000;
constexpr std::size_t FONT_BUFFER = 33;
constexpr std::size_t INPUT_BUFFER = 1026;
constexpr std::size_t LIST_BUFFER = 1025;
// One caption a line, so OK is the first button, the one accepted() looks for.
constexpr const char* OK_CANCEL = "&OK\n&Cancel";
constexpr int32_t BOX_CLOSED = 2;
// Buttons count up from here, which is why MSGBOX_RT subtracts 100 to get a caption's position.
constexpr int32_t FIRST_BUTTON = 101;
// Flags of MSGBOXEX.
constexpr int32_t MB_SYSTEMMODAL = 0x1000;
constexpr int32_t MB_TASKMODAL = 0x2000;
constexpr int32_t MB_TOPMOST = 0x40000;

using FileDialog = int32_t (*)(const char*, int32_t, const char*, const char*, char*, int32_t);

// A file dialog: title, pattern and filter (0 when absent) cut to 255.
void file_dialog(FileDialog routine, std::string_view title, int32_t flags, std::string_view pattern,
                 const std::string_view* filter, std::size_t size, Str& file) {
  const std::string t = kesh_title(title);
  const std::string p = kesh_title(pattern);
  // An absent filter reaches KESH as a null pointer and an empty one as an empty text, so the two
  // stay distinct. The copies are named variables because their c_str() pointers must last through
  // the call.
  const std::string f = filter != nullptr ? kesh_title(*filter) : std::string();
  KeshBuffer buf(size);
  // An answer longer than the buffer comes back cut: the start of another name. It is refused.
  if (routine(t.c_str(), flags, p.c_str(), filter != nullptr ? f.c_str() : nullptr, buf.data(), buf.size()) ==
      ERR_BUFFER_TOO_SMALL) {
    refuse_long_name(buf.text(), "file", true);
    file.assign("");
    return;
  }
  // Several files come one a line (each line ended); a name that cannot be held is dropped.
  std::string chosen = buf.text(), kept;
  // The last line may lack its line feed: find then gives npos, min turns that into the text's
  // length, and start moves past the end to stop the loop. An empty answer never enters it.
  for (std::size_t start = 0; start < chosen.size();) {
    const std::size_t end = std::min(chosen.find('\n', start), chosen.size());
    const std::string_view name = std::string_view(chosen).substr(start, end - start);
    // The line feed is copied only where the answer had one, so a single name stays bare. Each
    // rejected name brings up its own message box before the next is examined.
    if (name_can_be_held(name)) kept += std::string(name) + (end < chosen.size() ? "\n" : "");
    start = end + 1;
  }
  file.assign(kept);
}

// Only a multiple selection needs room for a whole list of names; the save dialogs use the small
// buffer whatever their flags say.
std::size_t open_buffer(int32_t flags) { return (flags & OFN_MULTISELECT) != 0 ? MULTI_NAME_BUFFER : NAME_BUFFER; }

// OK of the input and list boxes: KESH reports 1 or the first button.
bool accepted(int32_t result) { return result == 1 || result == FIRST_BUTTON; }

}  // namespace

void refuse_long_name(std::string_view name, std::string_view what, bool cut) {
  // The limit counts the name's bytes: a character outside ASCII takes two to four of them. The
  // start of a name cut at its buffer is shown up to its last whole character.
  if (cut) {
    // Plain char may be signed, and a byte such as 0xE2 would then compare as negative and miss
    // the tests against 0xC0 and above.
    auto byte = [&name](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    std::size_t lead = name.size();
    while (lead > 0 && (byte(lead - 1) & 0xC0) == 0x80) --lead;
    // The loop above stepped back over continuation bytes, so lead - 1 is the last character's
    // first byte. A name ending in E2 82 has 2 bytes left where E2 announces 3, so both are
    // dropped; a complete character or an ASCII ending stays as it is.
    if (lead > 0 && byte(lead - 1) >= 0xC0) {
      const std::size_t length = byte(lead - 1) >= 0xF0 ? 4 : byte(lead - 1) >= 0xE0 ? 3 : 2;
      if (name.size() - (lead - 1) < length) name = name.substr(0, lead - 1);
    }
  }
  const std::string limit = std::to_string(NAME_MAX_CHARS) + " bytes a name can hold here";
  // The byte count is given only for a name that arrived whole, since the full length of a cut one
  // is unknown here.
  MSGBOXEX("The following " + std::string(what) + ":\n\n\t'" + std::string(name) + (cut ? "..." : "") +
               "'\n\ncannot be used. Its name takes " +
               (cut ? "more than the " + limit : std::to_string(name.size()) + " bytes, more than the " + limit) +
               std::string(BYTES_OF_A_CHARACTER) +
               ".\nGive it a shorter name or move it to a folder with a shorter path, and try again.",
           0, "", "", "", 0);
}

// Not a silent test: a false result has already shown the user a message. Length is examined
// first, so a name that is both too long and holds a backslash is reported only as too long.
bool name_can_be_held(std::string_view name, std::string_view what) {
  if (name_holds_whole(name)) return true;
  if (name_too_long(name)) {
    refuse_long_name(name, what, false);
    return false;
  }
  MSGBOXEX("The following " + std::string(what) + ":\n\n\t'" + std::string(name) +
               "'\n\ncannot be used. Its name holds a backslash (\\), which is read here as a folder "
               "separator.\nRename it and try again.",
           0, "", "", "", 0);
  return false;
}

void OPENFILEDIALOG(std::string_view title, int32_t flags, std::string_view pattern, Str& file) {
  file_dialog(kesh::OpenFileDialog, title, flags, pattern, nullptr, open_buffer(flags), file);
}

void OPENFILEDIALOG_FILTER(std::string_view title, int32_t flags, std::string_view pattern, std::string_view filter,
                           Str& file) {
  file_dialog(kesh::OpenFileDialog, title, flags, pattern, &filter, open_buffer(flags), file);
}

void OPENFOLDERDIALOG(std::string_view title, int32_t flags, std::string_view folder, Str& chosen) {
  const std::string t = kesh_title(title);
  const std::string f = kesh_title(folder);
  KeshBuffer buf(NAME_BUFFER);
  if (kesh::OpenFolderDialog(t.c_str(), flags, f.c_str(), buf.data(), buf.size()) == ERR_BUFFER_TOO_SMALL) {
    refuse_long_name(buf.text(), "folder", true);
    chosen.assign("");
    return;
  }
  // The answer is checked whole, as one name, without the line splitting of file_dialog.
  const std::string answer = buf.text();
  chosen.assign(name_can_be_held(answer, "folder") ? answer : std::string());
}

void SAVEASDIALOG(std::string_view title, int32_t flags, std::string_view pattern, Str& file) {
  file_dialog(kesh::SaveAsDialog, title, flags, pattern, nullptr, NAME_BUFFER, file);
}

void SAVEASDIALOG_FILTER(std::string_view title, int32_t flags, std::string_view pattern, std::string_view filter,
                         Str& file) {
  file_dialog(kesh::SaveAsDialog, title, flags, pattern, &filter, NAME_BUFFER, file);
}

void PRINTDIALOG_RT(std::string_view title, int32_t flags, Str& printer, int32_t& copies, int32_t& from_page,
                    int32_t& to_page, int32_t& collate, int32_t& orientation) {
  const std::string t = kesh_title(title);
  // The buffer starts out with the caller's printer name, and the call's result is not looked at:
  // printer takes whatever the buffer holds afterwards. The numbers are both input and output,
  // since KESH gets their addresses.
  KeshBuffer buf(NAME_BUFFER, printer);
  kesh::PrintDialog(t.c_str(), flags, buf.data(), buf.size(), &copies, &from_page, &to_page, &collate, &orientation);
  printer.assign(buf.text());
}

void FONTDIALOG(std::string_view title, int32_t flags, Str& font, int32_t& size, bool& bold, bool& italic) {
  const std::string t = kesh_title(title);
  KeshBuffer buf(FONT_BUFFER, font);
  // KESH takes the two styles as bytes, so they travel through temporaries; any nonzero byte comes
  // back as true.
  uint8_t b = bold ? 1 : 0;
  uint8_t i = italic ? 1 : 0;
  kesh::FontDialog(t.c_str(), flags, buf.data(), buf.size(), &size, &b, &i);
  bold = b != 0;
  italic = i != 0;
  font.assign(buf.text());
}

void COLOURDIALOG(std::string_view title, int32_t flags, int32_t& colour) {
  kesh::ColourDialog(kesh_title(title).c_str(), flags, &colour);
}

void MSGBOX_RT(std::string_view title, std::string_view text, std::string_view captions, Str& answer) {
  std::string lines(captions);
  // The search below recognises a caption only by the line feed after it, so without this the last
  // button could not be found.
  if (lines.empty() || lines.back() != '\n') lines.push_back('\n');
  const int32_t result =
      kesh::MsgBox(INSTANCE_HANDLE, std::string(title).c_str(), std::string(text).c_str(), lines.c_str(), 0);
  // The box numbers its buttons by the non-empty caption lines, a CR before the line feed dropped:
  // the answer is the caption of that line.
  std::string_view chosen;
  // A closed box, or any result up to 100, leaves n at 0: the loop is skipped and the answer is
  // empty.
  int32_t n = result != BOX_CLOSED && result > 100 ? result - 100 : 0;
  for (std::size_t start = 0, lf; n > 0 && (lf = lines.find('\n', start)) != std::string::npos; start = lf + 1) {
    std::string_view line = std::string_view(lines).substr(start, lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The order of the tests matters: an empty line must not lower n. With "Yes", an empty line
    // and "No", result 102 gives n = 2; "Yes" lowers it to 1, the empty line is passed over, and
    // "No" brings it to 0 and is chosen.
    if (!line.empty() && --n == 0) chosen = line;
  }
  answer.assign(chosen);
}

int32_t MSGBOXEX(std::string_view text, int32_t flags, std::string_view title, std::string_view text2,
                 std::string_view text3, int32_t extra) {
  // The box is always at least task modal. System modal is exchanged for task modal plus topmost:
  // 0x1000 becomes 0x42000, while 0 becomes 0x2000.
  if ((flags & MB_SYSTEMMODAL) != 0)
    flags = (flags & ~MB_SYSTEMMODAL) | MB_TASKMODAL | MB_TOPMOST;
  else
    flags |= MB_TASKMODAL;
  std::string box_title(title);
  // An untitled box, such as the name refusals above, is headed by the program's name with its
  // first letter raised; the inner test guards the index against an empty name.
  if (box_title.empty()) {
    box_title = PROGRAMNAME();
    if (!box_title.empty()) box_title[0] = os::upper_ascii(box_title[0]);
  }
  return kesh::MsgBoxEx(INSTANCE_HANDLE, std::string(text).c_str(), flags, box_title.c_str(),
                        std::string(text2).c_str(), std::string(text3).c_str(), extra);
}

void INPUTBOX_RT(std::string_view caption, std::string_view prompt, std::string_view default_text, Str& answer) {
  // The default text is placed in the buffer before the call, so accepted() has to decide: without
  // OK the answer is emptied rather than set to the default.
  KeshBuffer buf(INPUT_BUFFER, default_text);
  const int32_t result = kesh::InputBox(INSTANCE_HANDLE, std::string(caption).c_str(), std::string(prompt).c_str(),
                                        OK_CANCEL, 0, buf.data(), buf.size());
  answer.assign(accepted(result) ? buf.text() : std::string());
}

void LISTBOX_RT(std::string_view caption, std::string_view prompt, std::string_view items, Str& answer) {
  KeshBuffer buf(LIST_BUFFER);
  const int32_t result = kesh::ListBox(INSTANCE_HANDLE, std::string(caption).c_str(), std::string(prompt).c_str(),
                                       std::string(items).c_str(), OK_CANCEL, 0, 0, 0, buf.data(), buf.size());
  // Leaving the box without OK overwrites any earlier content of answer with the empty text.
  answer.assign(accepted(result) ? buf.text() : std::string());
}

}  // namespace rt
