#include "os/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "os/atomic_file.h"
#include "support/access_rights.h"
#include "support/immutable_file.h"
#include "support/mount.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

TEST(NativePath, DrivesAndSeparators) {
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"C:\\w\\a.cls", "/w/a.cls"}, {"c:/w/", "/w/"}, {"C:", "."},   {"C:a.cls", "a.cls"},
               {"a\\b/c", "a/b/c"},          {"/x", "/x"},      {"1:x", "1:x"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(os::native_path(c.name), c.path) << c.name;
}

TEST(File, OpensOnlyRegularFilesAndNeverBlocks) {
  TempFolder tmp;
  os::File f;
  EXPECT_EQ(f.open(tmp.dir(), os::Access::Read, os::Share::Read, os::Disposition::Existing), EISDIR);
  std::string fifo = tmp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(f.open(fifo, os::Access::Read, os::Share::Read, os::Disposition::Existing), 0);
  EXPECT_FALSE(f.is_open());
  EXPECT_TRUE(os::is_not_found(f.open(tmp / "missing", os::Access::Read, os::Share::Read, os::Disposition::Existing)));
  EXPECT_TRUE(os::is_not_found(f.open(tmp / "no/x", os::Access::Read, os::Share::Read, os::Disposition::Existing)));
}

TEST(File, NewNeverOpensWhatExists) {
  TempFolder tmp;
  tmp.write("a", "keep");
  std::filesystem::create_symlink(tmp / "target", tmp / "link");  // dangling
  os::File f;
  EXPECT_EQ(f.open(tmp / "a", os::Access::ReadWrite, os::Share::None, os::Disposition::New), EEXIST);
  EXPECT_EQ(f.open(tmp / "link", os::Access::ReadWrite, os::Share::None, os::Disposition::New), EEXIST);
  EXPECT_FALSE(TempFolder::exists(tmp / "target"));
  EXPECT_EQ(TempFolder::read(tmp / "a"), "keep");
}

TEST(File, LocksFollowTheSharingModes) {
  TempFolder tmp;
  std::string name = tmp.write("a", "x");
  os::File r1, r2, w;
  ASSERT_EQ(r1.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing), 0);
  EXPECT_EQ(r2.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing), 0);
  EXPECT_EQ(w.open(name, os::Access::ReadWrite, os::Share::None, os::Disposition::Existing), EWOULDBLOCK);
  r1.close();
  r2.close();
  ASSERT_EQ(w.open(name, os::Access::ReadWrite, os::Share::None, os::Disposition::Existing), 0);
  EXPECT_EQ(r1.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing), EWOULDBLOCK);
}

TEST(RenameNoReplace, MovesButNeverReplaces) {
  TempFolder tmp;
  std::string a = tmp.write("a", "A");
  std::string b = tmp.write("b", "B");
  EXPECT_EQ(os::rename_no_replace(a, b), EEXIST);
  EXPECT_EQ(TempFolder::read(a), "A");
  EXPECT_EQ(TempFolder::read(b), "B");
  EXPECT_EQ(os::rename_no_replace(a, tmp / "c"), 0);
  EXPECT_FALSE(TempFolder::exists(a));
  EXPECT_EQ(TempFolder::read(tmp / "c"), "A");
  EXPECT_TRUE(os::is_not_found(os::rename_no_replace(a, tmp / "d")));
}

// A move to another volume copies the file: the copy has the file's mode, ACL and extended
// attributes (created with the mode alone, its group bits, the ACL's mask, would let the owning
// group write it). A volume that keeps no ACLs (ramfs) fails the move, and the file stays.
TEST(RenameNoReplace, AMoveToAnotherVolumeKeepsTheAclAndAttributesOrFails) {
  TempFolder tmp;
  struct Case {
    const char* name;
    bool (*mount)(test::Mount&, const std::string&);
    bool moves;
  };
  const Case cases[] = {
      {"tmpfs", [](test::Mount& m, const std::string& f) { return test::Mount::tmpfs(m, f, 1 << 20); }, true},
      {"ramfs", [](test::Mount& m, const std::string& f) { return test::Mount::ramfs(m, f); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string from = tmp.write(std::string(c.name) + ".txt", "moved");
    ASSERT_EQ(::chmod(from.c_str(), 0640), 0);
    ASSERT_TRUE(test::set_acl(from, "u:4242:rw-,g::r--,m::rw-"));
    ASSERT_TRUE(test::set_attribute(from, "user.origin", "kept"));
    const std::string acl = test::acl_of(from), attributes = test::attributes_of(from);
    const std::string other = tmp / (std::string("other-") + c.name);
    std::filesystem::create_directory(other);
    test::Mount mount;
    ASSERT_TRUE(c.mount(mount, other)) << std::strerror(errno);
    const std::string to = other + "/moved.txt";
    const int err = os::rename_no_replace(from, to);
    if (!c.moves) {
      EXPECT_NE(err, 0);
      EXPECT_EQ(TempFolder::read(from), "moved");
      EXPECT_EQ(test::acl_of(from), acl);
      EXPECT_FALSE(TempFolder::exists(to));
      continue;
    }
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(TempFolder::exists(from));
    EXPECT_EQ(TempFolder::read(to), "moved");
    EXPECT_EQ(test::acl_of(to), acl);
    EXPECT_EQ(test::attributes_of(to), attributes);
  }
}

// A move between the test's disk and a tmpfs: one whose old name cannot be removed (its folder is
// read-only) fails and leaves nothing at the new name, the file whole where it was; one that
// succeeds keeps the file's modification time.
TEST(RenameNoReplace, AMoveAcrossVolumesIsWholeOrNothingAndKeepsTheTime) {
  TempFolder tmp;
  const std::string disk = tmp / "disk", other = tmp / "other";
  std::filesystem::create_directory(disk);
  std::filesystem::create_directory(other);
  test::Mount tmpfs;
  ASSERT_TRUE(test::Mount::tmpfs(tmpfs, other, 1 << 20)) << std::strerror(errno);
  const struct timespec times[2] = {{1000000000, 0}, {1100000000, 123456789}};
  struct Case {
    const char* name;
    std::string from, to;
    bool source_read_only;
  };
  const Case cases[] = {
      {"source folder read-only", disk + "/kept.txt", other + "/kept.txt", true},
      {"to the tmpfs", disk + "/moved.txt", other + "/moved.txt", false},
      {"from the tmpfs", other + "/back.txt", disk + "/back.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_file(c.from, "bytes of " + std::string(c.name));
    ASSERT_EQ(::utimensat(AT_FDCWD, c.from.c_str(), times, 0), 0);
    test::Mount read_only;
    if (c.source_read_only) {
      ASSERT_TRUE(test::Mount::read_only(read_only, disk)) << std::strerror(errno);
    }
    const int err = os::rename_no_replace(c.from, c.to);
    if (c.source_read_only) {
      EXPECT_EQ(err, EROFS);
      EXPECT_FALSE(TempFolder::exists(c.to)) << "a failed move left a copy at the new name";
      EXPECT_EQ(TempFolder::read(c.from), "bytes of " + std::string(c.name));
      continue;
    }
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(TempFolder::exists(c.from));
    EXPECT_EQ(TempFolder::read(c.to), "bytes of " + std::string(c.name));
    struct stat st {};
    ASSERT_EQ(::stat(c.to.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, times[1].tv_nsec);
  }
}

TEST(Replacement, CommitReplacesAbandonKeeps) {
  TempFolder tmp;
  std::string name = tmp.write("t", "old");
  int64_t written = 0;
  {
    os::Replacement r;
    os::File f;
    ASSERT_EQ(r.begin(name, f), 0);
    ASSERT_EQ(f.write("new", 3, written), 0);
    r.abandon(f);
    EXPECT_EQ(TempFolder::read(name), "old");
  }
  {
    os::Replacement r;
    os::File f;
    ASSERT_EQ(r.begin(name, f), 0);
    ASSERT_EQ(f.write("gone", 4, written), 0);
  }  // neither committed nor abandoned: the temporary goes with the object
  EXPECT_EQ(TempFolder::read(name), "old");
  {
    os::Replacement r;
    os::File f;
    ASSERT_EQ(r.begin(name, f), 0);
    ASSERT_EQ(f.write("new", 3, written), 0);
    EXPECT_EQ(r.commit(f), 0);
    EXPECT_FALSE(r.active());
  }
  EXPECT_EQ(TempFolder::read(name), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.dir()), std::filesystem::directory_iterator()), 1);
}

// A file that holds another file's text (a backup of it) takes that file's rights and no more,
// whatever its folder gives a new file: the file's group and ACL, else no ACL at all; its bits
// with the owner's read and write, less the umask, the group's left out where the ACL could not
// go with them (a volume that keeps none). A file that is not there gives the owner alone.
TEST(Replacement, ACopyTakesTheRightsOfTheFileItCopiesAndNoMore) {
  TempFolder tmp;
  struct Case {
    const char* name;
    std::string folder_acl;  // the copy's folder's default ACL
    bool ramfs;              // the copy's folder keeps no ACLs
    bool setgid;             // the copy's folder is set-group-id, of group 4343
    mode_t mode;             // the source's, 0 when there is none
    std::string acl;         // the source's own ACL
    mode_t copy_mode;
    bool copy_has_acl;       // the copy's ACL is the source's (else it has none)
  };
  const Case cases[] = {
      {"a folder's default ACL", "u:4242:rw-", false, false, 0640, "", 0640, false},
      {"the file's own ACL", "u:4343:rw-", false, false, 0640, "u:4242:r--,g::---,m::r--", 0640, true},
      {"a volume that keeps no ACLs", "", true, false, 0660, "u:4242:rw-,m::rw-", 0600, false},
      {"a set-group-id folder", "", false, true, 0664, "", 0644, false},
      {"no file", "u:4242:rw-", false, false, 0, "", 0600, false},
  };
  const mode_t was = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = tmp.write(std::string(c.name) + ".txt", "text");
    if (c.mode == 0) {
      std::filesystem::remove(source);
    } else {
      ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);
    }
    if (!c.acl.empty()) {
      ASSERT_TRUE(test::set_acl(source, c.acl));
    }
    const std::string folder = tmp.make_folder(std::string("copies of ") + c.name);
    test::Mount mount;
    if (c.ramfs) {
      ASSERT_TRUE(test::Mount::ramfs(mount, folder)) << std::strerror(errno);
    }
    if (c.setgid) {
      ASSERT_EQ(::chown(folder.c_str(), 0, 4343), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    }
    if (!c.folder_acl.empty()) {
      ASSERT_TRUE(test::set_acl(folder, c.folder_acl, true));
    }
    const std::string copy = folder + "/copy.bak";
    os::Replacement r;
    os::File f;
    ASSERT_EQ(r.begin_copy(copy, source, f), 0);
    int64_t written = 0;
    ASSERT_EQ(f.write("text", 4, written), 0);
    ASSERT_EQ(r.commit(f), 0);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.copy_mode);
    if (c.mode != 0) {
      struct stat of {};
      ASSERT_EQ(::stat(source.c_str(), &of), 0);
      EXPECT_EQ(st.st_gid, of.st_gid) << "the copy has another group than the file";
    }
    const std::string acl = test::acl_of(copy);
    if (c.copy_has_acl) {
      EXPECT_EQ(acl, test::acl_of(source));
    } else {
      EXPECT_EQ(acl.find("user:4"), std::string::npos) << acl;
      EXPECT_EQ(acl.find("mask"), std::string::npos) << acl;
    }
  }
  ::umask(was);
}

// A copy is a new file of its own: whatever has its name already (a link to another file, one
// leading nowhere, a named pipe a reader holds open, a folder, a file) is neither followed nor
// replaced, at the start or when the name is taken while the copy is written; the copy is
// refused, its temporary goes, and what has the name is as it was.
TEST(Replacement, ACopyNeverTakesANameThatIsTaken) {
  TempFolder tmp;
  const std::string source = tmp.write("a.cls", "the class");
  const std::string private_file = tmp.write("elsewhere/private", "private bytes");
  ASSERT_EQ(::chmod(private_file.c_str(), 0600), 0);
  struct Taker {
    const char* what;
    std::function<void(const std::string&)> take;
  };
  const Taker takers[] = {
      {"a link to a private file", [&](const std::string& at) { ASSERT_EQ(::symlink(private_file.c_str(), at.c_str()), 0); }},
      {"a link leading nowhere",
       [&](const std::string& at) { ASSERT_EQ(::symlink((tmp / "elsewhere/none").c_str(), at.c_str()), 0); }},
      {"a named pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& at) { ASSERT_EQ(::mkdir(at.c_str(), 0700), 0); }},
      {"a file", [](const std::string& at) { test::write_file(at, "a file of its own"); }},
  };
  for (const Taker& t : takers) {
    for (const bool late : {false, true}) {
      SCOPED_TRACE(std::string(t.what) + (late ? ", made while the copy is written" : ", there before"));
      const std::string copy = tmp / "a.cls (2024-05-01 10-11-12).bak";
      std::filesystem::remove_all(copy);
      os::Replacement r;
      os::File f;
      if (!late) t.take(copy);
      // A reader holds the pipe open, so that a writer's open would succeed.
      const int reader = !late && std::string(t.what) == "a named pipe" ? ::open(copy.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      if (!late) {
        EXPECT_EQ(r.begin_copy(copy, source, f), EEXIST);
      } else {
        ASSERT_EQ(r.begin_copy(copy, source, f), 0);
        int64_t written = 0;
        ASSERT_EQ(f.write("text", 4, written), 0);
        t.take(copy);
        EXPECT_EQ(r.commit(f), EEXIST);
      }
      if (reader >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes were written into the pipe";
        ::close(reader);
      }
      EXPECT_EQ(TempFolder::read(private_file), "private bytes");
      struct stat st {};
      ASSERT_EQ(::stat(private_file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u);
      EXPECT_FALSE(std::filesystem::exists(tmp / "elsewhere/none"));
      if (std::string(t.what) == "a file") {
        EXPECT_EQ(TempFolder::read(copy), "a file of its own");
      }
      if (std::string(t.what) == "a folder") {
        EXPECT_TRUE(std::filesystem::is_empty(copy));
      }
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(tmp.dir())) names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"a.cls", "a.cls (2024-05-01 10-11-12).bak", "elsewhere"}))
          << "a temporary stayed";
    }
  }
}

// Temporaries that a replacement left behind (its program ended half-way) are removed when the
// next replacement of the target begins; one that a running replacement holds, names of another
// form and a link of the same form are kept.
TEST(Replacement, StaleTemporariesOfTheTargetAreRemoved) {
  TempFolder tmp;
  const std::string name = tmp.write("a.txt", "old");
  tmp.write(".~a.txt.0123abcd", "left behind");
  tmp.write(".~a.txt.0123abcdx", "other form");
  tmp.write(".~b.txt.0123abcd", "other target");
  tmp.write("x/.~a.txt.0123abcd", "other folder");
  ASSERT_EQ(::symlink((tmp / "x/.~a.txt.0123abcd").c_str(), (tmp / ".~a.txt.0000beef").c_str()), 0);
  os::Replacement running;
  os::File held;
  ASSERT_EQ(running.begin(name, held), 0);
  ASSERT_EQ(os::replace_file(name, "new"), 0);
  EXPECT_EQ(TempFolder::read(name), "new");
  std::map<std::string, bool> names;
  for (const auto& e : std::filesystem::directory_iterator(tmp.dir())) names[e.path().filename().string()] = true;
  EXPECT_FALSE(names.count(".~a.txt.0123abcd"));
  EXPECT_TRUE(names.count(".~a.txt.0123abcdx"));
  EXPECT_TRUE(names.count(".~b.txt.0123abcd"));
  EXPECT_TRUE(names.count(".~a.txt.0000beef"));
  EXPECT_TRUE(TempFolder::exists(tmp / "x/.~a.txt.0123abcd"));
  EXPECT_EQ(names.size(), 6u);  // a.txt, x, three kept and the running replacement's own
  int64_t written = 0;
  ASSERT_EQ(held.write("newer", 5, written), 0);
  EXPECT_EQ(running.commit(held), 0);
  EXPECT_EQ(TempFolder::read(name), "newer");
}

TEST(ReplaceFile, KeepsLinksAndSetsPermissions) {
  TempFolder tmp;
  auto mode_of = [](const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  };
  std::string target = tmp.write("target", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::filesystem::create_symlink(target, tmp / "link");
  // Through a link: the link stays, the file it points to gets the bytes and keeps its mode.
  ASSERT_EQ(os::replace_file(tmp / "link", "new"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link"));
  EXPECT_EQ(TempFolder::read(target), "new");
  EXPECT_EQ(mode_of(target), 0640u);
  // A mode given is the mode the file gets, whatever it had.
  ASSERT_EQ(os::replace_file(target, "private", 0600), 0);
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_EQ(TempFolder::read(target), "private");
  // A replacement that cannot be made leaves no temporary behind.
  EXPECT_NE(os::replace_file(tmp / "missing/x", "y"), 0);
  tmp.make_folder("folder");
  EXPECT_EQ(os::replace_file(tmp / "folder", "y"), EISDIR);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.dir()), std::filesystem::directory_iterator()), 3);
}

// A target that another file cannot replace is written in place: its other names and its mount
// stay with it, its inode, owner and mode are kept, and no file is left beside it. An owner the
// temporary can be given is given to it, so the safe replacement stays where it can be done.
TEST(ReplaceFile, WritesInPlaceWhereTheTargetCannotBeReplaced) {
  TempFolder tmp;
  const auto stat_of = [](const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
    return st;
  };
  const auto entries = [](const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  };
  // Two names of one file.
  const std::string linked = tmp.write("links/a", "old");
  ASSERT_EQ(::link(linked.c_str(), (tmp / "links/b").c_str()), 0);
  ASSERT_EQ(::chmod(linked.c_str(), 0604), 0);
  const ino_t inode = stat_of(linked).st_ino;
  EXPECT_EQ(os::replace_file(linked, "new and longer"), 0);
  EXPECT_EQ(TempFolder::read(tmp / "links/b"), "new and longer");
  EXPECT_EQ(stat_of(linked).st_ino, inode);
  EXPECT_EQ(stat_of(linked).st_mode & 07777, 0604u);
  EXPECT_EQ(os::replace_file(linked, "s"), 0);
  EXPECT_EQ(TempFolder::read(tmp / "links/b"), "s") << "a shorter text leaves nothing of the longer one";
  EXPECT_EQ(entries(tmp / "links"), 2);

  // A file bound onto another: the name is a mount point, the bound file gets the bytes.
  const std::string source = tmp.write("source/f", "old");
  const std::string mounted = tmp.write("mounted/f", "");
  test::Mount mount;
  ASSERT_TRUE(test::Mount::bind(mount, source, mounted)) << std::strerror(errno);
  EXPECT_EQ(os::replace_file(mounted, "new"), 0);
  EXPECT_EQ(TempFolder::read(source), "new");
  EXPECT_EQ(entries(tmp / "mounted"), 1);

  // Another user's file in a folder this one may write: replaced, and still that user's.
  const std::string owned = tmp.write("owned/f", "old");
  ASSERT_EQ(::chown(owned.c_str(), 65534, 65534), 0);
  EXPECT_EQ(os::replace_file(owned, "new"), 0);
  EXPECT_EQ(TempFolder::read(owned), "new");
  EXPECT_EQ(stat_of(owned).st_uid, 65534u);
  EXPECT_EQ(stat_of(owned).st_gid, 65534u);

  // A folder that takes new entries but lets none be renamed or removed: every save would leave
  // a temporary it could not take away.
  const std::string appended = tmp.write("append-only/f", "old");
  {
    test::ImmutableFile append_only(tmp / "append-only", FS_APPEND_FL);
    if (append_only.ok()) {
      EXPECT_EQ(os::replace_file(appended, "new"), 0);
      EXPECT_EQ(os::replace_file(appended, "newer"), 0);
      EXPECT_EQ(TempFolder::read(appended), "newer");
      EXPECT_EQ(entries(tmp / "append-only"), 1);
    }
  }
}

// A write in place that fails for want of room writes the old bytes back.
TEST(ReplaceFile, AFailedWriteInPlaceLeavesTheOldBytes) {
  TempFolder tmp;
  const std::string folder = tmp.make_folder("full");
  test::Mount mount;
  ASSERT_TRUE(test::Mount::tmpfs(mount, folder, 64 * 1024)) << std::strerror(errno);
  const std::string old_bytes = std::string(100, 'o');
  const std::string target = tmp.write("full/f", old_bytes);
  ASSERT_EQ(::link(target.c_str(), (tmp / "full/g").c_str()), 0);
  test::fill_up(folder);
  EXPECT_TRUE(os::is_disk_full(os::replace_file(target, std::string(20000, 'n'))));
  EXPECT_EQ(TempFolder::read(target), old_bytes);
  EXPECT_EQ(TempFolder::read(tmp / "full/g"), old_bytes);
}

// A private state folder of the environment's own, in a folder of the test's, where kept copies'
// records are looked for.
class KeptCopies : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::chmod((tmp / "quendrel").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(state.c_str(), 0700), 0);
  }
  TempFolder tmp;
  test::ScopedEnv state_home{"XDG_STATE_HOME", tmp.path().c_str()};
  const std::string state = tmp.make_folder("quendrel/kept");
};

// Records in the state folder that no save of this environment wrote as they stand: one cut off
// while it was written, one naming as its copy a file that no save of its target names so (a file
// of the person's), a symbolic link, or another user's file. A start offers none of them; each
// record goes, and the file it names is left as it was.
TEST_F(KeptCopies, RecordsNoSaveWroteAreRemovedAndWhatTheyNameIsLeft) {
  const std::string target = tmp.write("App.cls", "torn");
  const std::string sums = std::string("4\0") + "0000000000000001" + '\0' + "4" + '\0' + "0000000000000002" + '\0';
  auto fields = [&](const std::string& copy) { return target + '\0' + copy + '\0' + sums; };
  struct Case {
    const char* name;
    std::string copy;     // the file the record names as its copy, made with `bytes`
    std::string record;   // the record's bytes
    std::function<void()> make;
  };
  const std::string own = tmp.write("Notes.txt", "the person's notes");
  const std::string beside = tmp / "App.cls.0000000a.kept";
  const std::string linked = tmp / "App.cls.0000000c.kept";
  const std::string others = tmp / "App.cls.0000000d.kept";
  const std::vector<Case> cases = {
      {"cut off", beside, fields(beside).substr(0, target.size() + beside.size() + 9),
       [&] { tmp.write("App.cls.0000000a.kept", "old"); }},
      {"a copy under another name", own, fields(own), [] {}},
      {"a copy named for another record", beside, fields(beside), [] {}},
      {"a symbolic link", linked, fields(linked), [&] { std::filesystem::create_symlink(own, linked); }},
      {"another user's file", others, fields(others),
       [&] {
         tmp.write("App.cls.0000000d.kept", "old");
         ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
       }},
  };
  const std::string ids[] = {"0000000a", "0000000b", "0000000b", "0000000c", "0000000d"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    cases[i].make();
    const std::string record = state + "/" + ids[i] + ".record";
    test::write_file(record, cases[i].record);
    const std::string before = TempFolder::read(cases[i].copy);
    EXPECT_TRUE(os::kept_copies().empty());
    EXPECT_FALSE(std::filesystem::exists(record)) << "the record stayed";
    EXPECT_EQ(TempFolder::read(cases[i].copy), before) << "the file it names was changed";
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(cases[i].copy))) << "the file it names went";
    EXPECT_EQ(TempFolder::read(target), "torn");
  }
}

// A record of an earlier build names the file and its copy alone, and was written once the copy
// was whole: its copy is offered while the file holds other bytes, and goes with its record once
// the file holds the same.
TEST_F(KeptCopies, ARecordOfAnEarlierBuildIsStillOffered) {
  const std::string target = tmp.write("App.cls", "torn");
  const std::string copy = tmp.write("App.cls.0000000e.kept", "the old text");
  const std::string record = state + "/0000000e.record";
  test::write_file(record, target + '\0' + copy + '\0');

  const std::vector<os::KeptCopy> offered = os::kept_copies();
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].target, target);
  EXPECT_EQ(offered[0].copy, copy);
  EXPECT_EQ(offered[0].record, record);

  tmp.write("App.cls", "the old text");
  EXPECT_TRUE(os::kept_copies().empty());
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(std::filesystem::exists(record));
}

// A record as a save writes it, with the length and 64-bit FNV-1a sum of the old bytes and of
// the new ones, and the copy's state ("0" being made, "1" whole) when it is given: records of the
// build before this one have none.
std::string record_of(const std::string& target, const std::string& copy, const std::string& old_bytes,
                      const std::string& new_bytes, const char* state) {
  auto digest = [](const std::string& bytes) {
    uint64_t sum = 14695981039346656037ULL;
    for (const char c : bytes) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
    return std::to_string(bytes.size()) + '\0' + hex + '\0';
  };
  return target + '\0' + copy + '\0' + digest(old_bytes) + digest(new_bytes) +
         (state != nullptr ? std::string(state) + '\0' : std::string());
}

// Whether a start offers a kept copy, by what its record says of it and what the copy and its
// file hold: a copy goes, with its record, only when it is proven to have nothing to offer (its
// file holds its bytes, the save finished with the copy still as made, or the copy was never
// whole). A copy changed since it was made is offered. Records of the build before this one,
// which do not say whether the copy was whole, are read too: a copy that is the start of the old
// bytes its untouched file still holds was cut off while it was made.
TEST_F(KeptCopies, ACopyGoesOnlyWhenProvenToHaveNothingToOffer) {
  const std::string old_text = "the old text\n", new_text = "the new text\n";
  struct Case {
    const char* name;
    const char* state;  // nullptr: a record of the build before
    std::string copy, file;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"whole, the file torn", "1", old_text, "the new", true},
      {"whole, changed since, the file torn", "1", old_text + "the person's line\n", "the new", true},
      {"whole, changed since, the file holding its new bytes", "1", "the person's text\n", new_text, true},
      {"whole, the file holding its new bytes", "1", old_text, new_text, false},
      {"whole, the file holding the copy's bytes", "1", "the person's text\n", "the person's text\n", false},
      {"never whole", "0", "the old", "the new", false},
      {"earlier, whole, the file torn", nullptr, old_text, "the new", true},
      {"earlier, whole, the file holding its new bytes", nullptr, old_text, new_text, false},
      {"earlier, cut off while made", nullptr, "the old", old_text, false},
      {"earlier, changed since, the file untouched", nullptr, old_text + "the person's line\n", old_text, true},
      {"earlier, shortened since, the file torn", nullptr, "the old", "the new", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = tmp.write("App.cls", c.file);
    const std::string copy = tmp.write("App.cls.0000001a.kept", c.copy);
    const std::string record = state + "/0000001a.record";
    test::write_file(record, record_of(target, copy, old_text, new_text, c.state));
    const std::vector<os::KeptCopy> offered = os::kept_copies();
    EXPECT_EQ(offered.size(), c.offered ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(copy), c.offered);
    EXPECT_EQ(std::filesystem::exists(record), c.offered);
    if (c.offered) {
      EXPECT_EQ(TempFolder::read(copy), c.copy);
    }
    EXPECT_EQ(TempFolder::read(target), c.file);
    std::filesystem::remove(copy);
    std::filesystem::remove(record);
  }
}

// A record whose copy or file is out of reach (the folder away: a share not mounted yet) is left
// as it is and not offered; once the folder is back, the copy is offered. A folder that is there
// and holds no such copy ends the record. A copy kept in the state folder is offered only while
// its file's folder is there.
TEST_F(KeptCopies, ARecordOutOfReachIsKeptUntilItsFolderIsBack) {
  const std::string folder = tmp.make_folder("share");
  const std::string target = tmp.write("share/App.cls", "torn");
  const std::string copy = tmp.write("share/App.cls.0000001b.kept", "old");
  const std::string record = state + "/0000001b.record";
  const std::string text = record_of(target, copy, "old", "new", "1");
  test::write_file(record, text);
  std::filesystem::rename(folder, folder + ".away");
  EXPECT_TRUE(os::kept_copies().empty());
  EXPECT_EQ(TempFolder::read(record), text);
  std::filesystem::rename(folder + ".away", folder);
  ASSERT_EQ(os::kept_copies().size(), 1u);

  std::filesystem::remove(copy);
  EXPECT_TRUE(os::kept_copies().empty());
  EXPECT_FALSE(std::filesystem::exists(record));

  const std::string in_state = tmp.write("quendrel/kept/App.cls.0000001c.kept", "old");
  const std::string state_record = state + "/0000001c.record";
  test::write_file(state_record, record_of(target, in_state, "old", "new", "1"));
  std::filesystem::rename(folder, folder + ".away");
  EXPECT_TRUE(os::kept_copies().empty());
  EXPECT_TRUE(std::filesystem::exists(state_record) && std::filesystem::exists(in_state));
  std::filesystem::rename(folder + ".away", folder);
  EXPECT_EQ(os::kept_copies().size(), 1u);
}

TEST(FolderListing, EntriesAndAttributes) {
  TempFolder tmp;
  tmp.write("plain", "12345");
  tmp.write(".hidden", "");
  std::string ro = tmp.write("ro", "");
  ::chmod(ro.c_str(), 0444);
  tmp.make_folder("sub");
  std::vector<os::FolderEntry> entries;
  ASSERT_EQ(os::list_folder(tmp.dir(), entries), 0);
  std::map<std::string, os::FileInfo> by_name;
  for (auto& e : entries) by_name[e.name] = e.info;
  ASSERT_EQ(by_name.size(), 6u);  // ".", ".." and the four
  EXPECT_EQ(by_name["plain"].attributes, os::ATTR_NORMAL);
  EXPECT_EQ(by_name["plain"].size, 5);
  EXPECT_EQ(by_name[".hidden"].attributes, os::ATTR_HIDDEN);
  EXPECT_EQ(by_name["ro"].attributes, os::ATTR_READONLY);
  EXPECT_EQ(by_name["sub"].attributes, os::ATTR_DIRECTORY);
  EXPECT_TRUE(by_name[".."].is_folder);
  EXPECT_EQ(os::list_folder(tmp / "missing", entries), ENOENT);
  EXPECT_EQ(os::set_read_only(ro, false), 0);
  EXPECT_EQ(os::file_info(ro).attributes, os::ATTR_NORMAL);
  EXPECT_FALSE(os::file_info(tmp / "missing").exists);
}

TEST(OwnProcess, FileAndVolume) {
  EXPECT_EQ(std::filesystem::path(os::executable_path()).filename(), "test_os");
  uint32_t serial = 1;
  EXPECT_TRUE(os::volume_serial("/", serial));
  EXPECT_FALSE(os::volume_serial("/no/such/folder", serial));
  EXPECT_EQ(serial, 0u);
}

}  // namespace
