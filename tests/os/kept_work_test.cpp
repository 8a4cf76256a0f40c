// The record of the unsaved work an end by a signal kept: what the next start is given back, and
// what goes because it has nothing to offer or was never whole.
#include "os/kept_work.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "os/files_detail.h"
#include "support/scoped_env.h"
#include "support/taken_names.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

class KeptWork : public testing::Test {
 protected:
  // The state folder's own files, by name.
  std::vector<std::string> in_state() const {
    std::vector<std::string> names;
    if (fs::exists(state))
      for (const fs::directory_entry& e : fs::directory_iterator(state)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder tmp;
  test::ScopedEnv state_home{"XDG_STATE_HOME", tmp.path().c_str()};
  const std::string state = tmp / "quendrel/kept";
};

// A backup written beside its file and a text and a dialog for the state folder: the next start
// gets each back with what it is and where, its bytes there, and its file as the program knew it
// then; dropped with its copies, only the backup beside the file stays.
TEST_F(KeptWork, WhatAnEndKeptComesBackAndGoesWithItsCopies) {
  const std::string backup = tmp.write("Util.cls (2024-05-01 10-11-12).bak", "the class's text");
  const os::FileStamp util{true, 17, 0x0123456789abcdefULL, tmp / "Util.cls"};
  const os::FileStamp forms{true, 0, 0, ""};
  const std::vector<os::WorkToKeep> pieces = {
      {{"text", tmp / "Util.cls"}, "the class's text", backup, "Util.cls", util},
      {{"text", "<untitled>"}, "a new text\r\n", {}, "untitled", {}},
      {{"dialog", tmp / "Forms.rc", "Probe", "00000000000000ff"}, std::string("NAME=Probe\0\0", 12), {}, "Forms.rc Probe",
       forms},
  };
  os::KeptWork kept;
  ASSERT_EQ(os::keep_work(pieces, kept), 0);
  ASSERT_EQ(kept.pieces.size(), 3u);
  EXPECT_EQ(fs::status(state).permissions(), fs::perms::owner_all);

  const std::vector<os::KeptWork> found = os::kept_work();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].record, kept.record);
  EXPECT_EQ(found[0].kept, kept.kept);
  ASSERT_EQ(found[0].pieces.size(), 3u);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    const os::WorkPiece& p = found[0].pieces[i];
    EXPECT_EQ(p.what, pieces[i].what);
    EXPECT_EQ(p.in_state, pieces[i].place.empty());
    EXPECT_EQ(TempFolder::read(p.place), pieces[i].bytes);
    EXPECT_EQ(p.now, p.bytes);
    EXPECT_EQ(p.file.known, pieces[i].file.known);
    EXPECT_EQ(p.file.size, pieces[i].file.size);
    EXPECT_EQ(p.file.sum, pieces[i].file.sum);
    EXPECT_EQ(p.file.leads_to, pieces[i].file.leads_to);
    if (p.in_state) {
      EXPECT_EQ(fs::path(p.place).parent_path(), fs::path(state));
      EXPECT_EQ(fs::status(p.place).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
  }
  os::drop_kept_work(found[0], true);
  EXPECT_TRUE(in_state().empty());
  EXPECT_EQ(TempFolder::read(backup), "the class's text");
  EXPECT_TRUE(os::kept_work().empty());
}

// The record's text with the word that piece 0 (in the state folder) is whole taken back, as a
// program that ended before the copy was synced left it; or in the form of an earlier build, which
// has no such word and no file stamps.
std::string not_whole(const std::string& record) {
  std::string text = record;
  std::size_t at = 0;
  for (int field = 0; field < 8; ++field) at = text.find('\0', at) + 1;
  EXPECT_EQ(text[at], '1');
  text[at] = '0';
  return text;
}
std::string earlier_form(const std::string& record) {
  std::vector<std::string> fields;
  for (std::size_t at = 0; at < record.size();) {
    const std::size_t end = record.find('\0', at);
    fields.push_back(record.substr(at, end - at));
    at = end + 1;
  }
  fields[1] = "1";
  fields.erase(fields.begin() + 8, fields.begin() + 13);  // whole, and the file's stamp
  std::string text;
  for (const std::string& f : fields) text += f + std::string(1, '\0');
  return text;
}

// Only a copy that can have been cut off while it was written goes: its record does not say it
// was whole, and it is shorter than its bytes. A copy changed since it was kept (made shorter or
// longer by the person) stays and is offered as it is now; so is a backup beside its file that
// the person changed. A piece whose copy is gone is not offered, and a record left without one
// goes.
TEST_F(KeptWork, OnlyACopyThatCanBeCutOffGoesAChangedOneIsOffered) {
  const std::string kept_text = "a new text that is long enough to be cut";
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> record;  // the record as the start finds it
    std::string copy;                                        // the copy as the start finds it
    bool offered;
  };
  const auto as_written = [](const std::string& r) { return r; };
  const Case cases[] = {
      {"whole, made shorter by the person", as_written, "a new text", true},
      {"whole, added to by the person", as_written, kept_text + " and more", true},
      {"whole, emptied by the person", as_written, "", true},
      {"not said whole, shorter", not_whole, "a new text th", false},
      {"not said whole, as long, other bytes", not_whole, std::string(kept_text.size(), 'x'), true},
      {"not said whole, holding its bytes", not_whole, kept_text, true},
      {"earlier form, shorter", earlier_form, "a new", false},
      {"earlier form, longer", earlier_form, kept_text + "!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os::KeptWork kept;
    ASSERT_EQ(os::keep_work({{{"text", "<untitled>"}, kept_text, {}, "untitled", {}}}, kept), 0);
    const std::string copy = kept.pieces[0].place;
    tmp.write(fs::relative(kept.record, tmp.path()).string(), c.record(TempFolder::read(kept.record)));
    tmp.write(fs::relative(copy, tmp.path()).string(), c.copy);
    const std::vector<os::KeptWork> found = os::kept_work();
    if (c.offered) {
      ASSERT_EQ(found.size(), 1u);
      ASSERT_EQ(found[0].pieces.size(), 1u);
      EXPECT_EQ(found[0].pieces[0].now, (os::Digest{static_cast<int64_t>(c.copy.size()), os::bytes_sum(c.copy)}));
      EXPECT_EQ(found[0].pieces[0].bytes.size, static_cast<int64_t>(kept_text.size()));
      EXPECT_EQ(TempFolder::read(copy), c.copy);
      os::drop_kept_work(found[0], true);
    } else {
      EXPECT_TRUE(found.empty());
      EXPECT_FALSE(TempFolder::exists(copy));
    }
    EXPECT_TRUE(in_state().empty()) << "the record stayed";
  }

  // A copy found holding its bytes whole, though its record never came to say so, is whole from
  // then on: the person may shorten it after that start named it.
  {
    os::KeptWork kept;
    ASSERT_EQ(os::keep_work({{{"text", "<untitled>"}, kept_text, {}, "untitled", {}}}, kept), 0);
    tmp.write(fs::relative(kept.record, tmp.path()).string(), not_whole(TempFolder::read(kept.record)));
    ASSERT_EQ(os::kept_work().size(), 1u);
    tmp.write(fs::relative(kept.pieces[0].place, tmp.path()).string(), "a new");
    const std::vector<os::KeptWork> found = os::kept_work();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pieces.at(0).now.size, 5);
    os::drop_kept_work(found[0], true);
  }

  // A backup beside its file that the person changed is offered as it is; one that is gone is
  // not, and is not asked about again.
  const std::string backup = tmp.write("Util.cls (2024-05-01 10-11-12).bak", "the class's text");
  os::KeptWork kept;
  ASSERT_EQ(os::keep_work({{{"text", tmp / "Util.cls"}, "the class's text", backup, "Util.cls", {}}}, kept), 0);
  tmp.write("Util.cls (2024-05-01 10-11-12).bak", "restored by hand");
  const std::vector<os::KeptWork> found = os::kept_work();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].pieces.at(0).now.size, 16);
  fs::remove(backup);
  EXPECT_TRUE(os::kept_work().empty());
  EXPECT_TRUE(in_state().empty()) << "the record stayed";
}

// A copy's name fits whatever the state folder's path: the name at most 255 bytes, the whole
// path within PATH_MAX, its stem cut where a character begins.
TEST_F(KeptWork, ACopysNameFitsWhateverTheStateFoldersPath) {
  for (const std::size_t length : {40u, 120u, 1000u, 4000u}) {
    SCOPED_TRACE(length);
    std::string home = tmp / "s";
    while (home.size() + 16 < length) home += "/" + std::string(std::min<std::size_t>(200, length - home.size() - 16), 'd');
    fs::create_directories(home);
    test::ScopedEnv deep{"XDG_STATE_HOME", home.c_str()};
    // A stem of 251 bytes, two-byte characters from its 200th on.
    std::string stem = std::string(199, 'n');
    while (stem.size() < 250) stem += "\xc3\xa9";
    os::KeptWork kept;
    ASSERT_EQ(os::keep_work({{{"text", "<untitled>"}, "text", {}, stem, {}}}, kept), 0);
    const std::string place = kept.pieces.at(0).place;
    EXPECT_LT(place.size(), std::size_t{PATH_MAX});
    const std::string name = fs::path(place).filename().string();
    EXPECT_LE(name.size(), 214u);
    const std::string kept_stem = name.substr(0, name.size() - 14);
    EXPECT_EQ(kept_stem, stem.substr(0, kept_stem.size()));
    EXPECT_NE(static_cast<unsigned char>(kept_stem.back()), 0xC3u) << "a character was cut";
    EXPECT_EQ(TempFolder::read(place), "text");
    const std::vector<os::KeptWork> found = os::kept_work();
    ASSERT_EQ(found.size(), 1u);
    os::drop_kept_work(found[0], true);
  }
}

// Records the program did not write as they stand are removed without touching what they name:
// a record cut off, one of another form, one naming as a copy of the state folder a file
// elsewhere. A record another run still writes (held locked) is left alone and not offered.
TEST_F(KeptWork, RecordsOfAnotherFormGoAloneAndOneBeingWrittenIsLeft) {
  const std::string notes = tmp.write("Notes.txt", "the person's notes");
  os::KeptWork kept;
  ASSERT_EQ(os::keep_work({{{"text", "<untitled>"}, "text", {}, "untitled", {}}}, kept), 0);
  const std::string good = TempFolder::read(kept.record);
  std::string elsewhere = good;
  elsewhere.replace(elsewhere.find(kept.pieces[0].place), kept.pieces[0].place.size(), notes);
  const std::vector<std::string> others = {good.substr(0, good.size() - 3), std::string("quendrel kept work\0" "9\0", 21), elsewhere};
  for (std::size_t i = 0; i < others.size(); ++i) tmp.write("quendrel/kept/0000000" + std::to_string(i) + ".end", others[i]);
  const int held = ::open(kept.record.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_TRUE(os::kept_work().empty());
  ::close(held);
  const std::vector<os::KeptWork> found = os::kept_work();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].record, kept.record);
  EXPECT_EQ(in_state().size(), 2u) << "a record of another form stayed";
  EXPECT_EQ(TempFolder::read(notes), "the person's notes");
}

// Without a state folder to make (its place is a file), nothing is written and the error says so.
TEST_F(KeptWork, NoStateFolderKeepsNothing) {
  tmp.write("quendrel", "a file where the folder would be");
  os::KeptWork kept;
  EXPECT_NE(os::keep_work({{{"text", "<untitled>"}, "text", {}, "untitled", {}}}, kept), 0);
  EXPECT_TRUE(kept.pieces.empty());
  EXPECT_TRUE(os::kept_work().empty());
}

// A kept copy is a new file of its own, as a cut-off save's is (one routine makes both): whatever
// has its name already (support/taken_names.h) is neither followed nor replaced, nor opened for
// writing; the copy is refused and nothing of it is left.
TEST_F(KeptWork, ACopyNeverTakesANameThatIsTaken) {
  for (const test::Taker taker : test::TAKERS) {
    SCOPED_TRACE(test::describe(taker));
    const std::string folder = tmp / ("taken-" + std::to_string(static_cast<int>(taker)));
    fs::create_directories(folder);
    const std::string copy = folder + "/Util.cls.0123abcd.work";
    const test::TakenNames taken(taker, {copy}, folder + "/elsewhere/private");
    int fd = -1;
    EXPECT_EQ(os::detail::write_new_synced(copy, "the kept text", fd), EEXIST);
    EXPECT_EQ(fd, -1);
    if (fd >= 0) ::close(fd);
    taken.expect_untouched();
  }
}

}  // namespace
