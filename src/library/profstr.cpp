// PROFSTR's INI files, its error handler, start-up and clean-up.
//
// Every operation is one walk over the text: find the header, then go on from it once, noting the
// end of the entry run, the key's line and the section's end as they pass. Offsets, not line
// numbers, mark what was found, so no line is ever looked up again from the start.
#include "library/profstr.h"
#include "library/profstr_read.h"
#include "library/shown_files.h"

#include "library/system.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/error_detail.h"
#include "runtime/errors.h"
#include "runtime/launch.h"
#include "runtime/path.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"

namespace PROFSTR {

rt::UnitState unit;

namespace {

constexpr const char* CLASS = "PROFSTR";
constexpr std::size_t npos = std::string_view::npos;

// An LF-ended line of a text: its offsets (end just after its LF) and its characters with the LF.
struct Line {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string_view text;
};

// The LF-ended lines of a text from an offset on; a last stretch without LF is never given.
class Lines {
 public:
  explicit Lines(std::string_view text, std::size_t from = 0) : text_(text), pos_(from) {}
  bool next(Line& line) {
    const std::size_t lf = text_.find('\n', pos_);
    if (lf == npos) return false;
    line = {pos_, lf + 1, text_.substr(pos_, lf + 1 - pos_)};
    pos_ = lf + 1;
    return true;
  }
 private:
  std::string_view text_;
  std::size_t pos_;
};

// The text without its trailing CR and LF characters.
std::string_view without_line_end(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Names compare with A-Z and a-z folded.
bool same_name(std::string_view a, std::string_view b) { return rt::STRCOMPARE(a, b, rt::STR_IGNORECASE) == 0; }

std::string_view header_of(std::string_view line) {
  if (line.empty() || line[0] != '[') return {};
  std::size_t i = 1;
  while (i < line.size() && INI_SECTION_CHARS.contains(line[i])) ++i;
  return i < line.size() && line[i] == ']' ? line.substr(0, i + 1) : std::string_view();
}

std::string_view key_of(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && INI_KEY_CHARS.contains(line[i])) ++i;
  return line.substr(0, i);
}

bool is_header_of(std::string_view line, std::string_view section) {
  std::string_view h = header_of(line);
  return !h.empty() && same_name(h.substr(1, h.size() - 2), section);
}

bool is_key_line(std::string_view line, std::string_view key) {
  if (line.empty() || line[0] == ';') return false;
  std::string_view k = key_of(line);
  return k.size() < line.size() && line[k.size()] == '=' && same_name(k, key);
}

bool in_entry_run(std::string_view line) { return INI_KEY_CHARS.contains(line[0]) || line[0] == ';'; }

// What one walk finds of a section and a key.
struct Found {
  bool section = false;
  std::size_t header_start = 0;  // the header line
  std::size_t body_start = 0;    // the line after it
  std::size_t run_end = 0;       // just after the entry run
  std::size_t section_end = 0;   // the next LF-ended line beginning with "[", or the text's end
  bool key = false;              // a key line, found only for a non-empty key
  Line key_line;
  int32_t header_number = 0;     // line numbers from 1
  int32_t key_number = 0;
};

Found find(std::string_view text, std::string_view section, std::string_view key) {
  Found f;
  Lines lines(text);
  Line line;
  int32_t n = 0;
  while (lines.next(line)) {
    ++n;
    if (line.text[0] == '[' && is_header_of(line.text, section)) {
      f.section = true;
      f.header_start = line.start;
      f.body_start = line.end;
      f.header_number = n;
      break;
    }
  }
  if (!f.section) return f;
  // The entry run ends before the first line outside it, or at the end of the LF-ended lines
  // (before an unterminated last line).
  f.run_end = f.body_start;
  f.section_end = text.size();
  bool in_run = true;
  while (lines.next(line)) {
    ++n;
    if (line.text[0] == '[') {
      f.section_end = line.start;
      break;
    }
    in_run = in_run && in_entry_run(line.text);
    if (in_run) f.run_end = line.end;
    if (!f.key && !key.empty() && is_key_line(line.text, key)) {
      f.key = true;
      f.key_line = line;
      f.key_number = n;
    }
  }
  return f;
}

// A settings file's name with every run of separators written as its first separator: the
// doubled separator that the size test takes for a missing file names the file all the same.
std::string settings_name(std::string_view file) {
  std::string name;
  name.reserve(file.size());
  for (char c : file)
    if (!(rt::is_separator(c) && !name.empty() && rt::is_separator(name.back()))) name.push_back(c);
  return name;
}

// The largest settings file the routines read: the largest text a value holds. A larger file
// (or a line of it) is refused whole with 804, never read or rewritten.
constexpr int32_t SETTINGS_FILE_MAX = rt::MAX_TEXT;

// The whole file into `text`; false when the read failed. The standard class's file routines
// leave a failed read (651) or write (652) pending, and this unit's own checkpoint reports it
// (PROFSTR_ERRORHANDLER): a settings file that cannot be read or written never ends the program.
// The settings file whose read failed and was reported. A run reads its settings file some forty
// times on the way to its main window alone: one failure gives one box, and the reads of that file
// that fail after it give none, until one of them succeeds.
std::string& unreadable() {
  static std::string name;
  return name;
}

bool load(std::string_view name, std::string& text) {
  text.clear();
  if (rt::FILESIZE(name) > SETTINGS_FILE_MAX) {
    rt::raise(rt::ERR_BLOCK_TOO_LARGE);
    rt::check();
    return false;
  }
  rt::Value v = rt::Value::string();
  const bool ok = SYSTEM::LOADFILE(name, SYSTEM::FILE_TEXT, v);
  if (ok) {
    if (unreadable() == name) unreadable().clear();
  } else if (rt::pending() == SYSTEM::ERR_FILE_READ) {
    if (unreadable() == name) rt::mark_handled();  // reported already
    unreadable() = name;
  }
  rt::check();
  text = v.as_str().take();
  return ok;
}

// Writes the whole file (a temporary file renamed over it); false when the write failed.
bool save(std::string_view name, std::string_view text) {
  const bool ok = SYSTEM::SAVEFILE(name, SYSTEM::FILE_TEXT, rt::Value::string(text));
  rt::check();
  return ok;
}

// Creates the file empty when nothing exists under its name; an existing file is never touched.
void create_if_missing(std::string_view name) {
  if (rt::FILESIZE(name) >= 0) return;
  rt::DATAFILE file;
  if (rt::FILEOPEN(name, 'W', file) == 0) rt::FILECLOSE(file);
}

// A value is written up to its first line feed and without the CRs before it: what follows would
// be read as lines of its own (another key, another section) and trailing CRs are read as part of
// the line end, so the entry holds exactly what a get reads back.
void append_entry(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append("=").append(without_line_end(value.substr(0, value.find('\n')))).append(INI_LINE_END);
}

// Whether the section's key line is the line a put of the value would write, its line end aside.
bool holds_entry(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
  if (key.empty()) return false;
  const Found f = find(text, section, key);
  if (!f.key) return false;
  std::string entry;
  append_entry(entry, key, value);
  return without_line_end(f.key_line.text) == without_line_end(entry);
}

void append_header(std::string& out, std::string_view section) {
  out.append(INI_LINE_END).append("[").append(section).append("]").append(INI_LINE_END);
}

// "1=line 1" ... for the value's LF-ended lines, without their line ends.
void append_numbered(std::string& out, std::string_view value) {
  Lines lines(value);
  Line line;
  for (int32_t j = 1; lines.next(line); ++j) append_entry(out, std::to_string(j), without_line_end(line.text));
}

// The text with [from, to) replaced by `middle`.
std::string spliced(std::string_view text, std::size_t from, std::size_t to, std::string_view middle) {
  std::string out;
  out.reserve(text.size() - (to - from) + middle.size());
  out.append(text.substr(0, from)).append(middle).append(text.substr(to));
  return out;
}

std::string put_into(std::string_view whole, std::string_view section, std::string_view key, std::string_view value) {
  // A section header on a last line without a line end gets one first: unseen, it would be
  // written a second time with the key under the copy, and the value would not read back. Any
  // other unterminated last line stays as it is, after what the put writes.
  std::string ended;
  const std::size_t last = whole.find_last_of('\n');
  const std::string_view tail = whole.substr(last == npos ? 0 : last + 1);
  if (!tail.empty() && !header_of(tail).empty()) ended.append(whole).append(INI_LINE_END);
  const std::string_view text = ended.empty() ? whole : std::string_view(ended);
  const Found f = find(text, section, key);
  std::string middle;
  if (!f.section) {
    std::string out(text);
    append_header(out, section);
    if (key.empty()) append_numbered(out, value);
    else append_entry(out, key, value);
    return out;
  }
  if (key.empty()) {
    append_numbered(middle, value);
    return spliced(text, f.body_start, f.run_end, middle);
  }
  append_entry(middle, key, value);
  if (f.key) return spliced(text, f.key_line.start, f.key_line.end, middle);
  return spliced(text, f.run_end, f.run_end, middle);
}

// The section's lines after its header, as Get's listing and Keys take them: up to and including
// the first line beginning with "[" or, for the listing, the first empty one.
template <class Take>
void each_section_line(std::string_view text, std::string_view section, bool stop_at_empty, Take take) {
  const Found f = find(text, section, {});
  if (!f.section) return;
  Lines lines(text, f.body_start);
  Line line;
  while (lines.next(line)) {
    const std::string_view bare = without_line_end(line.text);
    take(bare);
    if ((stop_at_empty && bare.empty()) || line.text[0] == '[') break;
  }
}

// The text after the first "=" of a line that holds one and is no comment; false otherwise.
bool after_equals(std::string_view line, std::string_view& before, std::string_view& after) {
  const std::size_t eq = line.find('=');
  if (line.empty() || line[0] == ';' || eq == npos) return false;
  before = line.substr(0, eq);
  after = line.substr(eq + 1);
  return true;
}

std::string listing(std::string_view text, std::string_view section) {
  std::string out;
  each_section_line(text, section, true, [&out](std::string_view line) {
    std::string_view before, value;
    if (!after_equals(line, before, value)) return;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    out.append(value).append(SYSTEM::NEWLINE);
  });
  return out;
}

std::string text_of(std::string_view file) {
  std::string text;
  load(settings_name(file), text);
  return text;
}

}  // namespace

// ---- INI files ---------------------------------------------------------------------------

namespace {

// The value of a key of a section in the text of a settings file.
std::string value_in(std::string_view text, std::string_view section, std::string_view key) {
  const Found f = find(text, section, key);
  if (!f.key) return {};
  const std::string_view line = f.key_line.text;
  return std::string(without_line_end(line.substr(key_of(line).size() + 1)));
}

// The keys of a section in the text of a settings file, each followed by NEWLINE.
std::string keys_in(std::string_view text, std::string_view section) {
  std::string out;
  each_section_line(text, section, false, [&out](std::string_view line) {
    std::string_view key, value;
    if (after_equals(line, key, value)) out.append(SYSTEM::STRTRIM(key)).append(SYSTEM::NEWLINE);
  });
  return out;
}

}  // namespace

std::string PROFILESTRGET(std::string_view file, std::string_view section, std::string_view key) {
  rt::Call call(CLASS, "PROFILESTRGET", 0, PROFSTR_ERRORHANDLER);
  const std::string text = text_of(file);
  if (key.empty()) return listing(text, section);
  return value_in(text, section, key);
}

SettingsRead::SettingsRead(std::string_view file, const char* routine) {
  rt::Call call(CLASS, routine, 0, PROFSTR_ERRORHANDLER);
  text_ = text_of(file);
}

std::string SettingsRead::value(std::string_view section, std::string_view key) const {
  rt::Call call(CLASS, "PROFILESTRGET", 0, PROFSTR_ERRORHANDLER);
  return value_in(text_, section, key);
}

std::string SettingsRead::keys(std::string_view section) const {
  rt::Call call(CLASS, "PROFILESTRKEYS", 0, PROFSTR_ERRORHANDLER);
  return keys_in(text_, section);
}

int32_t PROFILESTRGETINT(std::string_view file, std::string_view section, std::string_view key) {
  rt::Call call(CLASS, "PROFILESTRGETINT", 0, PROFSTR_ERRORHANDLER);
  return rt::int_of_text(PROFILESTRGET(file, section, key));
}

std::string PROFILESTRKEYS(std::string_view file, std::string_view section) {
  rt::Call call(CLASS, "PROFILESTRKEYS", 0, PROFSTR_ERRORHANDLER);
  return keys_in(text_of(file), section);
}

std::string PROFILESTRSECTIONS(std::string_view file) {
  rt::Call call(CLASS, "PROFILESTRSECTIONS", 0, PROFSTR_ERRORHANDLER);
  const std::string text = text_of(file);
  std::string out;
  Lines lines(text);
  Line line;
  while (lines.next(line)) {
    const std::string_view h = header_of(line.text);
    if (!h.empty()) out.append(h.substr(1, h.size() - 2)).append(SYSTEM::NEWLINE);
  }
  return out;
}

bool PROFILESTRPUT(std::string_view file, std::string_view section, std::string_view key, std::string_view value) {
  rt::Call call(CLASS, "PROFILESTRPUT", 0, PROFSTR_ERRORHANDLER);
  if (file.empty() || section.empty()) return true;
  const std::string name = settings_name(file);
  create_if_missing(name);
  std::string text;
  if (!load(name, text)) return false;
  // A key line that already reads so (its line end aside) needs no write: a settings file that
  // cannot be written is then reported where something had to change, not on every put.
  if (holds_entry(text, section, key, value)) return true;
  // A window that shows the settings file saves its changes first, and the put goes into what
  // it saved; the window then shows the file with the put, as its own.
  return SYSTEM::write_shown_file(name, [&] {
    return load(name, text) && (holds_entry(text, section, key, value) || save(name, put_into(text, section, key, value)));
  });
}

void PROFILESTRDEL(std::string_view file, std::string_view section, std::string_view key) {
  rt::Call call(CLASS, "PROFILESTRDEL", 0, PROFSTR_ERRORHANDLER);
  if (file.empty() || section.empty()) return;
  const std::string name = settings_name(file);
  std::string text;
  if (!load(name, text)) return;
  if (!find(text, section, key).section) return;
  static_cast<void>(SYSTEM::write_shown_file(name, [&] {
    if (!load(name, text)) return false;
    const Found f = find(text, section, key);
    if (key.empty() && f.section) return save(name, spliced(text, f.header_start, f.section_end, {}));
    if (!key.empty() && f.key) return save(name, spliced(text, f.key_line.start, f.key_line.end, {}));
    return true;
  }));
}

std::string PROFILESTROSDIR() {
  rt::Call call(CLASS, "PROFILESTROSDIR", 0, PROFSTR_ERRORHANDLER);
  const std::string folder = rt::GETENVIRONMENT("WINDIR");
  return folder.empty() ? std::string("/") : rt::with_separator(folder);
}

int32_t PROFILESECTIONFIND(std::string_view text, std::string_view section) {
  return find(text, section, {}).header_number;
}

int32_t PROFILESTRINGFIND(std::string_view text, std::string_view section, std::string_view key) {
  const Found f = find(text, section, key);
  return key.empty() ? f.header_number : f.key_number;
}

std::string GETSECTION(std::string_view line) { return std::string(header_of(line)); }
std::string STRGETKEY(std::string_view line) { return std::string(key_of(line)); }

int32_t TOUPPER(int32_t code) { return code >= 'a' && code <= 'z' ? code - 32 : code; }
int32_t TOLOWER(int32_t code) { return code >= 'A' && code <= 'Z' ? code + 32 : code; }

// ---- The unit ----------------------------------------------------------------------------

void PROFSTR_ERRORHANDLER(int32_t number) {
  if (SYSTEM::errorhandler_running()) return;
  // A full disk is a failed write as well: it is no reason to end the program either.
  if (number != SYSTEM::ERR_FILE_READ && number != SYSTEM::ERR_FILE_WRITE && number != SYSTEM::ERR_DISK_FULL) {
    const rt::ErrorHandler standard = rt::default_handler();
    (standard != nullptr ? standard : SYSTEM::SYSTEM_ERRORHANDLER)(number);
    return;
  }
  // The flag stays set while the box is up, so an error inside it shows no second box.
  SYSTEM::enter_errorhandler();
  rt::PLAYSOUND("");
  const std::string nl(SYSTEM::NEWLINE);
  // The file and why it could not be read, when the read said so, follow the unit's own words.
  const std::string detail = rt::error_detail();
  SYSTEM::MSGBOX("Error",
                 std::string(rt::ERRORTEXT(number)) + " (error " + std::to_string(number) + ")." + nl +
                     "It was not possible to read or write the INI file. The file is currently" + nl +
                     "being used by another application or by another instance of this application." + nl +
                     "Close the other application then re-try the operation." + (detail.empty() ? "" : nl + detail),
                 "OK\n");
  SYSTEM::reset_errorhandler();
  rt::mark_handled();
}

bool read_failed(std::string_view file) { return !unreadable().empty() && unreadable() == settings_name(file); }

void PROFSTR_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  unreadable().clear();
  SYSTEM::SYSTEM_UNITINIT();
}

void PROFSTR_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace PROFSTR
