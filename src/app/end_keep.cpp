// The unsaved work kept at an end by a signal, and offered back at the next start (see end_keep.h).
//
// A piece's fields in its record: "text" and the Code window's file (TEXTEDIT::UNTITLED for a new
// text); "dialog", the resource file, the DIALOG name and the dialog as the Dialog window last
// read or wrote it, in short (16 hexadecimal digits; empty when it read none; records of earlier
// builds lack the field). The record keeps the file's stamp as the window knew it beside. A
// dialog's bytes are its objects, each ended by a NUL byte, an empty one, then its menu's items,
// each ended by a NUL byte (no item is empty, and none holds a NUL byte).
#include "app/end_keep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/filemenu.h"
#include "dlgedit/dlgedit.h"
#include "editor/backups.h"
#include "editor/textedit.h"
#include "library/system.h"
#include "os/atomic_file.h"
#include "os/exit_files.h"
#include "os/file_identity.h"
#include "os/files.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace end_keep {

namespace {

constexpr const char* CLASS = "IDE";
constexpr std::string_view TEXT = "text";
constexpr std::string_view DIALOG = "dialog";
// The most a kept dialog may hold: its 256 objects and menu items of at most 1024 bytes each.
constexpr std::size_t MOST_DIALOG_BYTES = 1024 * 1024;

// The work taken back in this run, each end's record with the pieces that came back.
std::vector<os::KeptWork>& taken() {
  static std::vector<os::KeptWork> work;
  return work;
}

// A complete POSIX path of a name as the environment holds it.
std::string complete(std::string_view name) {
  const std::string path = os::native_path(name);
  return path.empty() || path[0] == '/' ? path : os::current_folder() + "/" + path;
}

std::string last_part(std::string_view name) {
  const std::string path = os::native_path(name);
  return path.substr(path.rfind('/') + 1);
}

std::string dialog_bytes(const std::vector<std::string>& objects, const std::vector<std::string>& menu) {
  std::string bytes;
  for (const std::string& object : objects) bytes += object + '\0';
  bytes += '\0';
  for (const std::string& item : menu) bytes += item + '\0';
  return bytes;
}

bool read_dialog_bytes(const std::string& bytes, std::vector<std::string>& objects, std::vector<std::string>& menu) {
  std::vector<std::string>* into = &objects;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return false;
    if (end == at && into == &objects) {
      into = &menu;
    } else {
      if (end == at) return false;
      into->push_back(bytes.substr(at, end - at));
    }
    at = end + 1;
  }
  return into == &menu && !objects.empty();
}

bool is_text(const os::WorkPiece& p) { return p.what.size() == 2 && p.what[0] == TEXT; }
bool is_dialog(const os::WorkPiece& p) {
  if (p.what.empty() || p.what[0] != DIALOG) return false;
  return p.what.size() == 3 || (p.what.size() == 4 && (p.what[3].empty() || os::sum_of_field(p.what[3]).has_value()));
}
bool untitled(const os::WorkPiece& p) { return p.what[1] == TEXTEDIT::UNTITLED; }

// What the Dialog window knew of the dialog's file when the piece was kept.
DLGEDIT::DialogKnown known_of(const os::WorkPiece& p) {
  DLGEDIT::DialogKnown known;
  if (p.what.size() == 4 && !p.what[3].empty()) {
    known.known = true;
    known.sum = *os::sum_of_field(p.what[3]);
  }
  known.file = p.file;
  return known;
}

// What happened to the piece's file since it was kept: what its first save would find.
os::FileChange change_since_kept(const os::WorkPiece& p) {
  if (is_dialog(p)) return DLGEDIT::kept_dialog_change(p.what[1], p.what[2], known_of(p));
  return untitled(p) ? os::FileChange::None : os::change_since(p.file, p.what[1]);
}

// What a piece is, for a person: a line of the box.
std::string named(const os::WorkPiece& p) {
  if (is_dialog(p)) return "The dialog '" + p.what[2] + "' of '" + p.what[1] + "'";
  return untitled(p) ? std::string("A new text, never saved") : "'" + p.what[1] + "'";
}

// A named text whose file holds exactly the bytes its copy holds now has nothing to offer.
bool already_in_file(const os::WorkPiece& p) {
  if (!is_text(p) || untitled(p) || p.now.size < 0) return false;
  std::string bytes;
  return os::read_whole_file(complete(p.what[1]), static_cast<std::size_t>(p.now.size) + 1, bytes) == 0 &&
         static_cast<int64_t>(bytes.size()) == p.now.size && os::bytes_sum(bytes) == p.now.sum;
}

// A piece's lines in the start-up box: what it is and where, and what changed since it was kept.
std::string offered(const os::WorkPiece& p) {
  std::string line = "\t" + named(p) + ", in '" + p.place + "'\n";
  const os::FileChange change = change_since_kept(p);
  if (change == os::FileChange::Gone)
    line += "\t\t(its file is gone since)\n";
  else if (change != os::FileChange::None)
    line += "\t\t(its file was changed by another program since: File - Save asks before it writes over that)\n";
  if (p.now != p.bytes) line += "\t\t(this copy was changed since it was kept: it comes back as it is now)\n";
  return line;
}

// A file of the environment's own that goes at the end (a wizard's dialog being laid out): nobody's
// work, never kept.
bool own_temporary(std::string_view file) { return !file.empty() && os::listed_at_exit(complete(file)); }

// Tells that a piece could not come back into its window, and where it is.
void cannot_come_back(const os::WorkPiece& p) {
  SYSTEM::MSGBOX(named(p) + " cannot be opened.\n\nIts unsaved changes from the end of an earlier run are kept in '" +
                 p.place + "'.");
  rt::check();
}

bool take_back_text(const os::WorkPiece& p, rt::Value& programlabel, rt::Value& codelabel) {
  if (untitled(p)) return FILEMENU::new_text_with(p.place, codelabel);
  if (rt::FILESIZE(p.what[1]) < 0) {
    cannot_come_back(p);
    return false;
  }
  if (!FILEMENU::open_with_text(p.what[1], p.place, programlabel)) return false;
  // The window is the window that was kept: its first save asks as it would have asked then.
  // (Work kept by an earlier build knows nothing of its file: the window keeps what it read now.)
  if (p.file.known) TEXTEDIT::set_read_stamp(TEXTEDIT::sdiedit, p.file);
  return true;
}

bool take_back_dialog(const os::WorkPiece& p) {
  std::string bytes;
  std::vector<std::string> objects, menu;
  if (os::read_whole_file(p.place, MOST_DIALOG_BYTES, bytes) != 0 || !read_dialog_bytes(bytes, objects, menu)) {
    cannot_come_back(p);
    return false;
  }
  if (rt::FILESIZE(p.what[1]) >= 0) PROJEDIT::open_dialog(p.what[1], p.what[2]);
  if (rt::check()) return false;
  if (DLGEDIT::take_back_dialog(p.what[1], p.what[2], objects, menu, known_of(p))) return true;
  // The Dialog window holds another dialog still: a save question of its own was cancelled.
  if (!DLGEDIT::DIALOGGETMODIFY()) cannot_come_back(p);
  return false;
}

// Tells on the error output what an end could not keep.
void tell_not_kept(const os::WorkToKeep& piece, const std::string& why) {
  const std::string what = piece.what[0] == DIALOG
                               ? "the unsaved changes of the dialog '" + piece.what[2] + "' of '" + piece.what[1] + "'"
                               : "the unsaved text of '" + piece.what[1] + "'";
  // Only a text lies beside its file.
  if (!piece.place.empty())
    std::fprintf(stderr, "ide: %s is in its backup '%s', but the next start cannot be told: %s\n", what.c_str(),
                 piece.place.c_str(), why.c_str());
  else
    std::fprintf(stderr, "ide: %s could not be kept: %s\n", what.c_str(), why.c_str());
}

}  // namespace

void keep_before_end() {
  rt::Call call(CLASS, "keep_before_end");
  std::vector<os::WorkToKeep> pieces;
  std::vector<std::string> whys;
  rt::Value& code = TEXTEDIT::sdiedit;
  bool modified = false;
  if (SYSTEM::ISLOADED(code)) rt::GETMODIFY(code, modified);
  if (modified && own_temporary(TEXTEDIT::EDITWNDGETFILENAME(code))) modified = false;
  if (modified) {
    const std::string file = TEXTEDIT::EDITWNDGETFILENAME(code);
    const std::string text = rt::GETTEXT(code);
    // A text too long to be taken whole is not kept cut short: one Save of it would cut the file.
    const bool whole = rt::pending() != rt::ERR_BLOCK_TOO_LARGE;
    const std::string label = file == TEXTEDIT::UNTITLED ? std::string("untitled") : last_part(file);
    if (!whole) {
      tell_not_kept({{std::string(TEXT), file}, {}, {}, label, {}}, "it is longer than the window can give whole");
    } else {
      std::string why;
      // A text that can have a backup beside its file is kept there, where Edit-Undo lists it too.
      const std::string backup =
          file == TEXTEDIT::UNTITLED ? std::string() : TEXTEDIT::backup_at_end(file, text, why);
      pieces.push_back({{std::string(TEXT), file},
                        text,
                        backup.empty() ? std::string() : complete(backup),
                        label,
                        TEXTEDIT::read_stamp(code)});
      whys.push_back(why);
    }
  }
  std::string rc_file, name;
  std::vector<std::string> objects, menu;
  DLGEDIT::DialogKnown known;
  // A dialog of the environment's own temporary file (a wizard's, being laid out) goes with it.
  if (DLGEDIT::unsaved_dialog(rc_file, name, objects, menu, known) && !own_temporary(rc_file)) {
    pieces.push_back({{std::string(DIALOG), rc_file, name, known.known ? os::sum_field(known.sum) : std::string()},
                      dialog_bytes(objects, menu),
                      {},
                      last_part(rc_file) + " " + name,
                      known.file});
    whys.emplace_back();
  }
  rt::clear();
  os::KeptWork kept;
  const int error = os::keep_work(pieces, kept);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool in_record = std::any_of(kept.pieces.begin(), kept.pieces.end(), [&](const os::WorkPiece& p) {
      return p.what == pieces[i].what;
    });
    if (in_record) continue;
    tell_not_kept(pieces[i], whys[i].empty() ? std::strerror(error) : whys[i] + "; " + std::strerror(error));
  }
  // The work taken back in this run is what the windows held: kept anew, or settled by the person.
  if (error == 0) settle_at_end();
}

std::optional<os::KeptWork> ask_at_start() {
  rt::Call call(CLASS, "ask_at_start");
  for (os::KeptWork& work : os::kept_work()) {
    const os::KeptWork all = work;
    std::erase_if(work.pieces, [](const os::WorkPiece& p) { return (!is_text(p) && !is_dialog(p)) || already_in_file(p); });
    if (work.pieces.empty()) {
      os::drop_kept_work(all, true);
      continue;
    }
    std::string list;
    for (const os::WorkPiece& p : work.pieces) list += offered(p);
    int32_t answer = 0;
    SYSTEM::MSGBOX("The environment was ended from outside (a logout, a closed terminal or an interrupt) " +
                       FILEMENU::on_day_at(work.kept) + ". The unsaved changes of its windows were kept:\n\n" + list +
                       "\nOpen them now in their windows? They are not saved until you save them.\n"
                       "No leaves them where they are, and this is not asked again.",
                   SYSTEM::MB_YESNO + SYSTEM::MB_ICONEXCLAMATION, answer);
    if (rt::check()) return std::nullopt;
    if (answer == SYSTEM::IDYES) return work;
    if (answer == SYSTEM::IDNO) os::drop_kept_work(work, false);
  }
  return std::nullopt;
}

void take_back(const os::KeptWork& work, rt::Value& programlabel, rt::Value& codelabel) {
  rt::Call call(CLASS, "take_back");
  os::KeptWork back{work.record, work.kept, {}};
  for (const os::WorkPiece& p : work.pieces) {
    const bool came = is_dialog(p) ? take_back_dialog(p) : take_back_text(p, programlabel, codelabel);
    rt::check();
    if (came) back.pieces.push_back(p);
  }
  // A piece that did not come back stays where the box named it; the record is done with.
  if (back.pieces.empty())
    os::drop_kept_work(work, false);
  else
    taken().push_back(std::move(back));
}

void settle_at_end() {
  for (const os::KeptWork& work : taken()) os::drop_kept_work(work, true);
  taken().clear();
}

}  // namespace end_keep
