// The record of the unsaved work an end by a signal kept: what the next start is given back, and
// what goes because it has nothing to offer or was never whole.
#include "os/kept_work.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_env.h"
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
// gets each back with what it is and where, its bytes there; dropped with its copies, only the
// backup beside the file stays.
TEST_F(KeptWork, WhatAnEndKeptComesBackAndGoesWithItsCopies) {
  const std::string backup = tmp.write("Util.cls (2024-05-01 10-11-12).bak", "the class's text");
  const std::vector<os::WorkToKeep> pieces = {
      {{"text", tmp / "Util.cls"}, "the class's text", backup, "Util.cls"},
      {{"text", "<untitled>"}, "a new text\r\n", {}, "untitled"},
      {{"dialog", tmp / "Forms.rc", "Probe"}, std::string("NAME=Probe\0\0", 12), {}, "Forms.rc Probe"},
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

// A copy cut off while it was written (a second signal ends the program at once) was never
// whole: it goes, and a record left without a piece goes too. A backup beside its file that no
// longer holds the bytes is only not offered; it stays.
TEST_F(KeptWork, APieceNotHoldingItsBytesIsNotOfferedAndACutOffCopyGoes) {
  const std::string backup = tmp.write("Util.cls (2024-05-01 10-11-12).bak", "the class's text");
  const std::vector<os::WorkToKeep> pieces = {
      {{"text", tmp / "Util.cls"}, "the class's text", backup, "Util.cls"},
      {{"text", "<untitled>"}, "a new text that is long enough to be cut", {}, "untitled"},
  };
  os::KeptWork kept;
  ASSERT_EQ(os::keep_work(pieces, kept), 0);
  const std::string copy = kept.pieces[1].place;
  fs::resize_file(copy, 10);
  ASSERT_EQ(os::kept_work().at(0).pieces.size(), 1u);
  EXPECT_FALSE(fs::exists(copy));
  tmp.write("Util.cls (2024-05-01 10-11-12).bak", "restored by hand");
  EXPECT_TRUE(os::kept_work().empty());
  EXPECT_TRUE(in_state().empty()) << "the record stayed";
  EXPECT_EQ(TempFolder::read(backup), "restored by hand");
}

// Records the program did not write as they stand are removed without touching what they name:
// a record cut off, one of another form, one naming as a copy of the state folder a file
// elsewhere. A record another run still writes (held locked) is left alone and not offered.
TEST_F(KeptWork, RecordsOfAnotherFormGoAloneAndOneBeingWrittenIsLeft) {
  const std::string notes = tmp.write("Notes.txt", "the person's notes");
  os::KeptWork kept;
  ASSERT_EQ(os::keep_work({{{"text", "<untitled>"}, "text", {}, "untitled"}}, kept), 0);
  const std::string good = TempFolder::read(kept.record);
  std::string elsewhere = good;
  elsewhere.replace(elsewhere.find(kept.pieces[0].place), kept.pieces[0].place.size(), notes);
  const std::vector<std::string> others = {good.substr(0, good.size() - 3), std::string("quendrel kept work\0" "2\0", 21), elsewhere};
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
  EXPECT_NE(os::keep_work({{{"text", "<untitled>"}, "text", {}, "untitled"}}, kept), 0);
  EXPECT_TRUE(kept.pieces.empty());
  EXPECT_TRUE(os::kept_work().empty());
}

}  // namespace
