// The record of the work an end by a signal kept, as the next start reads it: a record written by
// hand (any bytes), or one the program wrote and then cut, changed or left with copies the person
// changed. Every read returns; nothing outside the state folder is removed (a backup beside its
// file stays whatever the record says); every piece offered lies where a piece may lie; and a copy
// its intact record says is whole is never removed, however it was changed since.
//
// The input's first byte chooses:
//   even: the rest is a record written by hand, "@S/" standing for the state folder; each field
//         naming a copy there (".work") gets a file;
//   odd:  the next bytes are pieces to keep (their texts, split at 0xFF); then edits of the
//         record and the copies, four bytes each: what (cut the record, change one of its bytes,
//         cut a copy, add to a copy), which, where, the byte.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "os/kept_work.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Places {
  std::string state;   // the state folder
  std::string beside;  // a backup beside its file, which no read of a record may remove
};

const Places& places() {
  static const Places p = [] {
    const std::string home = fuzz::folder() + "/state-home";
    fs::create_directories(home);
    ::setenv("XDG_STATE_HOME", home.c_str(), 1);
    return Places{home + "/quendrel/kept", fuzz::put_file("Util.cls (2024-05-01 10-11-12).bak", "beside")};
  }();
  return p;
}

void empty_state() {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(places().state, ec)) fs::remove_all(e.path(), ec);
}

std::vector<std::string> fields_of(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = text.find('\0', at);
    fields.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return fields;
}

void check_found(const std::vector<os::KeptWork>& found) {
  for (const os::KeptWork& work : found) {
    fuzz::require(!work.pieces.empty(), "a record is offered with a piece");
    for (const os::WorkPiece& p : work.pieces) {
      fuzz::require(!p.place.empty() && p.place[0] == '/', "a piece lies at a complete path");
      fuzz::require(!p.in_state || p.place.rfind(places().state + "/", 0) == 0, "a copy lies in the state folder");
      fuzz::require(p.now.size >= 0, "a piece offered can be read");
    }
  }
  fuzz::require(test::read_file(places().beside) == "beside", "a backup beside its file stays");
}

void hand_written(std::string_view input) {
  std::string text(input);
  for (std::size_t at = 0; (at = text.find("@S/", at)) != std::string::npos;) {
    text.replace(at, 3, places().state + "/");
    at += places().state.size() + 1;
  }
  std::error_code ec;
  fs::create_directories(places().state, ec);
  fs::permissions(places().state, fs::perms::owner_all, ec);
  test::write_file(places().state + "/00000000.end", text);
  for (const std::string& field : fields_of(text)) {
    if (field.rfind(places().state + "/", 0) != 0 || field.size() < 6 || field.substr(field.size() - 5) != ".work" ||
        field.find('/', places().state.size() + 1) != std::string::npos)
      continue;
    test::write_file(field, "copy");
  }
  check_found(os::kept_work());
}

void written_then_changed(std::string_view input) {
  std::vector<os::WorkToKeep> pieces;
  std::size_t at = 0;
  while (at < input.size() && pieces.size() < 4) {
    const std::size_t end = std::min(input.find('\xff', at), input.size());
    const std::string bytes(input.substr(at, end - at));
    at = end + 1;
    if (pieces.size() == 0 && !bytes.empty() && bytes[0] == 'b')
      pieces.push_back({{"text", "/w/Util.cls"}, "beside", places().beside, "Util.cls", {}});
    else
      pieces.push_back({{"text", "<untitled>"}, bytes, {}, "untitled", {true, 3, 7, "/w/a"}});
    if (end == input.size() || (end + 1 < input.size() && input[end + 1] == '\xff')) {
      at = end + 2;
      break;
    }
  }
  os::KeptWork kept;
  if (os::keep_work(pieces, kept) != 0 || kept.record.empty()) return;
  std::string record = test::read_file(kept.record);
  const std::string written = record;
  for (; at + 4 <= input.size(); at += 4) {
    const unsigned what = static_cast<unsigned char>(input[at]) % 4;
    const std::size_t which = static_cast<unsigned char>(input[at + 1]);
    const std::size_t where = static_cast<unsigned char>(input[at + 2]);
    const char byte = input[at + 3];
    if (what == 0 && !record.empty()) record.resize(where % record.size());
    if (what == 1 && !record.empty()) record[(where * 7) % record.size()] = byte;
    if (what >= 2 && !kept.pieces.empty()) {
      const os::WorkPiece& p = kept.pieces[which % kept.pieces.size()];
      if (!p.in_state) continue;
      std::string copy = test::read_file(p.place);
      if (what == 2) copy.resize(std::min(copy.size(), where));
      if (what == 3) copy.append(where % 16 + 1, byte);
      test::write_file(p.place, copy);
    }
  }
  test::write_file(kept.record, record);
  check_found(os::kept_work());
  // A copy its intact record says is whole stays, whatever the person made of it.
  if (record == written)
    for (std::size_t i = 0; i < kept.pieces.size(); ++i)
      if (kept.pieces[i].in_state)
        fuzz::require(::access(kept.pieces[i].place.c_str(), F_OK) == 0, "a whole copy stays, changed or not");
}

}  // namespace

FUZZ_TARGET(kept_work) {
  places();
  empty_state();
  if (input.empty()) return;
  if ((static_cast<unsigned char>(input[0]) & 1) == 0)
    hand_written(input.substr(1));
  else
    written_then_changed(input.substr(1));
  empty_state();
}
