// A save keeps who may use the file, through the real ide program run as a user without the
// test's privileges. The Code window's save of a file with an ACL and extended attributes, and
// the settings file's write beside it, keep them, on the system's disk (ext4) and on a tmpfs; on
// a file system that keeps neither (ramfs) the save goes on as ever. A file with an attribute the
// user may read but not give to a new file is written in place, attribute and all. A folder whose
// default ACL would give a new file more than the old one had gives the saved file nothing, and
// no copy the environment makes of a file's text (its backups, the copy a restore keeps, the old
// text a save in place keeps aside) lets anyone read it whom the file shuts out.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/save_session.h"
#include "support/access_rights.h"
#include "support/mount.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

// The named user of the ACLs: an id no account of the system has.
constexpr const char* NAMED_USER = "4242";

using test::entries_in;
using test::stat_of;

class KeepRights : public test::SaveSession {
 protected:
  // The user may make files beside the settings file, so that its write replaces it too.
  KeepRights() { EXPECT_EQ(::chown(ide.bin().c_str(), user.uid, user.gid), 0); }

  // Opens the file, types at its start, saves it and leaves: File - Exit's question is the one box.
  void edit(const string& file) {
    const test::IdeRun run = ide.run("menu main file_open\nfile \"" + file +
                                     "\"\ntype sdiedit . \"new \"\nmenu main file_save\nmenu main file_exit\nanswer &Yes\n");
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(run.boxes.size(), 1u) << run.box_text();
    EXPECT_EQ(test::read_file(file), "new old text\n");
  }
};

// With an ACL the group bits of the mode are the ACL's mask: a save that kept the mode alone
// would let the owning group write the file and the named user no longer.
TEST_F(KeepRights, AnAclAndExtendedAttributesOutliveTheSaveOnEveryFileSystem) {
  struct Case {
    const char* name;
    std::function<bool(test::Mount&, const string&)> mount;  // none: the test's own disk
    bool keeps_acls;
  };
  const Case cases[] = {
      {"ext4", {}, true},
      {"tmpfs", [](test::Mount& m, const string& f) { return test::Mount::tmpfs(m, f, 1 << 20); }, true},
      {"ramfs", [](test::Mount& m, const string& f) { return test::Mount::ramfs(m, f); }, false},
  };
  const string named = string("user:") + NAMED_USER + ":rw-";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Mount mount;
    fs::create_directories(dir.path() + "/" + c.name);
    if (c.mount) {
      ASSERT_TRUE(c.mount(mount, dir.path() + "/" + c.name)) << std::strerror(errno);
    }
    const string folder = user_folder(c.name);
    const string file = user_file(folder + "/Note.txt", "old text\n", 0644);
    const bool given = test::set_acl(file, string("u:") + NAMED_USER + ":rw-,g::r--,m::rw-") &&
                       test::set_attribute(file, "user.origin", "kept");
    ASSERT_EQ(given, c.keeps_acls) << "ACLs and extended attributes on " << c.name;
    const string acl = test::acl_of(file), attributes = test::attributes_of(file);
    if (c.keeps_acls) {
      ASSERT_NE(acl.find(named), string::npos) << acl;
      ASSERT_NE(attributes.find("user.origin="), string::npos) << attributes;
    }
    // The settings file keeps its own.
    const bool settings_given =
        test::set_acl(ide.ini(), string("u:") + NAMED_USER + ":r--,m::r--") && test::set_attribute(ide.ini(), "user.origin", "settings");
    ASSERT_TRUE(settings_given);
    const string settings_acl = test::acl_of(ide.ini()), settings_attributes = test::attributes_of(ide.ini());
    const struct stat before = stat_of(file);
    const int entries = entries_in(folder);

    edit(file);
    EXPECT_EQ(test::acl_of(file), acl);
    EXPECT_EQ(test::attributes_of(file), attributes);
    const struct stat after = stat_of(file);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, user.uid);
    EXPECT_EQ(after.st_gid, user.gid);
    EXPECT_EQ(entries_in(folder), entries) << "no file is left beside it";
    EXPECT_EQ(test::acl_of(ide.ini()), settings_acl);
    EXPECT_EQ(test::attributes_of(ide.ini()), settings_attributes);
  }
}

// Root gives the file an attribute of the security name space, which the user may read but not
// give to another file: the save writes the file in place, where the attribute stays.
TEST_F(KeepRights, AFileWithAnAttributeTheUserCannotGiveIsWrittenInPlace) {
  const string file = user_file(user_folder("marked") + "/Note.txt", "old text\n", 0640);
  ASSERT_TRUE(test::set_attribute(file, "security.quendrel-mark", "kept"));
  const string attributes = test::attributes_of(file);
  ASSERT_NE(attributes.find("security.quendrel-mark="), string::npos) << attributes;
  const struct stat before = stat_of(file);

  edit(file);
  EXPECT_EQ(test::attributes_of(file), attributes);
  const struct stat after = stat_of(file);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// The folder's default ACL gives new files to a named user; the file itself has no ACL and is
// the owner's and the group's to read. The saved file is no one else's either.
TEST_F(KeepRights, AFoldersDefaultAclGivesTheSavedFileNothing) {
  const string folder = user_folder("shared");
  const string file = user_file(folder + "/Note.txt", "old text\n", 0640);
  ASSERT_TRUE(test::set_acl(folder, string("u:") + NAMED_USER + ":rw-", true));
  const string acl = test::acl_of(file);
  ASSERT_EQ(acl.find(NAMED_USER), string::npos) << acl;

  edit(file);
  EXPECT_EQ(test::acl_of(file), acl);
  EXPECT_EQ(stat_of(file).st_mode & 07777, 0640u);
}

// The set-user-id and set-group-id bits outlive a save by the file's owner, replaced or written in
// place (a second name): the system clears them at a write by a user without the privilege to keep
// them, so the mode is given once the bytes are written.
TEST_F(KeepRights, SetIdBitsOutliveTheSaveReplacedOrInPlace) {
  const string folder = user_folder("setid");
  const std::pair<mode_t, const char*> modes[] = {{06750, "6750"}, {02755, "2755"}};
  for (const auto& [mode, octal] : modes) {
    for (const bool in_place : {false, true}) {
      SCOPED_TRACE(string(octal) + (in_place ? " in place" : " replaced"));
      const string file = folder + "/Tool" + octal + (in_place ? "-linked" : "") + ".txt";
      user_file(file, "old text\n", mode);
      ASSERT_EQ(stat_of(file).st_mode & 07777, mode);  // the owner may give the bits: the test sees them
      if (in_place) fs::create_hard_link(file, file + ".second");
      const ino_t inode = stat_of(file).st_ino;
      edit(file);
      EXPECT_EQ(stat_of(file).st_mode & 07777, mode);
      EXPECT_EQ(stat_of(file).st_ino == inode, in_place);
    }
  }
}

// The Code window's automatic backups, written by the timer, and the copy of the file an Edit -
// Undo restore keeps as a new backup, grant no more than the file does: a backup gets the file's
// permission bits less the umask. A private file's text stays private.
TEST_F(KeepRights, ABackupGrantsNoMoreThanItsFile) {
  const string folder = user_folder("backups");
  struct Case {
    const char* name;
    mode_t file;
    mode_t umask;
    mode_t backup;
  };
  const Case cases[] = {
      {"private", 0600, 022, 0600}, {"group", 0640, 022, 0640},   {"others", 0604, 022, 0604},
      {"shared", 0664, 022, 0644},  {"program", 0750, 022, 0750}, {"private umask", 0666, 077, 0600},
  };
  const string old_stamp = " (2005-01-31 12-00-00).bak";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const string file = user_file(folder + "/" + c.name + ".txt", "old text\n", c.file);
    // A restore point to go back to: a backup of the user's, as an earlier timer wrote it.
    user_file(file + old_stamp, "restored text\n", 0600);
    // The new backups of the file (not the restore point), each checked and then removed: a
    // second backup within the same second would take the same name.
    auto new_backups = [&] {
      std::vector<string> texts;
      for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const string name = e.path().string();
        if (name.rfind(file + " (", 0) != 0 || name == file + old_stamp) continue;
        texts.push_back(test::read_file(name));
        EXPECT_EQ(stat_of(name).st_mode & 07777, c.backup) << name;
        EXPECT_EQ(stat_of(name).st_uid, user.uid) << name;
        fs::remove(name);
      }
      return texts;
    };
    const ::mode_t was = ::umask(c.umask);  // the ide takes it over
    // The timer's backup of the typed text.
    const test::IdeRun timer = ide.run("menu main file_open\nfile \"" + file +
                                       "\"\ntype sdiedit . \"typed \"\nadvance 300000\nmenu main file_save\n"
                                       "menu main file_exit\nanswer &Yes\n");
    EXPECT_EQ(timer.exit_code, 0) << timer.err << timer.box_text();
    EXPECT_EQ(new_backups(), std::vector<string>{"typed old text\n"});
    // The restore keeps the file as it was as a new backup.
    const test::IdeRun restore = ide.run("menu main file_open\nfile \"" + file +
                                         "\"\nmenu main edit_undo_01(2)\nclick undodlg pushbutton1\n"
                                         "menu main file_exit\nanswer &Yes\n");
    ::umask(was);
    EXPECT_EQ(restore.exit_code, 0) << restore.err << restore.box_text();
    EXPECT_EQ(new_backups(), std::vector<string>{"typed old text\n"});
    EXPECT_EQ(test::read_file(file), "restored text\n");
    EXPECT_EQ(stat_of(file).st_mode & 07777, c.file);
  }
}

// Whether the user `uid` with the group `gid` alone may open the file for reading.
bool readable_by(const string& file, uid_t uid, gid_t gid) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) ::_exit(2);
    ::_exit(::open(file.c_str(), O_RDONLY | O_CLOEXEC) >= 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "the reader of " << file << " could not be made";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every copy the environment makes of a file's text grants no one more than the file does,
// whatever its folder gives a new file: the timer's backup, the copy an Edit - Undo restore keeps
// of the file, and the old text a save written in place keeps aside (stopped while it is kept).
// Each is tried as users the file shuts out or lets in: one the folder's default ACL names, one
// in the group of a set-group-id folder, one in the file's own group, one its ACL names.
TEST_F(KeepRights, NoCopyOfAFilesTextGrantsMoreThanTheFile) {
  constexpr gid_t FOLDER_GROUP = 4343, OTHER_GROUP = 4545;
  struct Reader {
    uid_t uid;
    gid_t gid;
  };
  const Reader readers[] = {{4242, 4242}, {4242, FOLDER_GROUP}, {4343, 4343}, {4444, user.gid}, {4444, OTHER_GROUP}};
  struct Case {
    const char* name;
    string folder_acl;  // the folder's default ACL
    bool setgid;        // the folder is set-group-id, of FOLDER_GROUP
    gid_t group;        // the file's group (the user's own, or one the user is not in)
    string file_acl;    // the file's own ACL
    const Reader* named;  // a reader the file's ACL lets read it, who may read its copies too
  };
  const Case cases[] = {
      {"the folder's default ACL names a user", "u:4242:rw-", false, user.gid, "", nullptr},
      {"a set-group-id folder of another group", "", true, user.gid, "", nullptr},
      {"the file's own ACL, the folder's default ACL naming another", "u:4343:rw-", false, user.gid,
       "u:4242:r--,g::---,m::r--", &readers[0]},
      {"a set-group-id folder, the file of a group the user is not in", "", true, OTHER_GROUP, "", nullptr},
  };
  const string old_stamp = " (2005-01-31 12-00-00).bak";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file was there before its folder was given its default ACL or group.
    const string folder = user_folder(c.name);
    const string file = user_file(folder + "/Note.txt", "old text\n", 0640);
    ASSERT_EQ(::chown(file.c_str(), user.uid, c.group), 0);
    if (!c.file_acl.empty() && !test::set_acl(file, c.file_acl)) GTEST_SKIP() << "no ACLs here";
    if (!c.folder_acl.empty()) {
      ASSERT_TRUE(test::set_acl(folder, c.folder_acl, true));
    }
    if (c.setgid) {
      ASSERT_EQ(::chown(folder.c_str(), user.uid, FOLDER_GROUP), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    }
    ASSERT_EQ(test::acl_of(file).find("user:4343"), string::npos) << "the folder gave the file its ACL";
    // Each copy: no reader the file shuts out reads it; a backup keeps the file's ACL (the old
    // text kept aside is its owner's alone).
    auto check = [&](const string& copy, const string& what, bool backup = true) {
      for (const Reader& r : readers) {
        if (readable_by(file, r.uid, r.gid)) continue;
        EXPECT_FALSE(readable_by(copy, r.uid, r.gid))
            << what << " " << copy << " is readable by " << r.uid << ":" << r.gid << "\n" << test::acl_of(copy);
      }
      if (backup && c.named != nullptr) {
        EXPECT_TRUE(readable_by(copy, c.named->uid, c.named->gid)) << what << " lost the file's ACL\n" << test::acl_of(copy);
      }
    };
    auto new_backups = [&] {
      std::vector<string> found;
      for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const string name = e.path().string();
        if (name.rfind(file + " (", 0) == 0 && name != file + old_stamp) found.push_back(name);
      }
      return found;
    };
    const ::mode_t was = ::umask(022);
    const test::IdeRun timer = ide.run("menu main file_open\nfile \"" + file +
                                       "\"\ntype sdiedit . \"typed \"\nadvance 300000\nmenu main file_exit\nanswer &Yes\n");
    EXPECT_EQ(timer.exit_code, 0) << timer.err << timer.box_text();
    std::vector<string> backups = new_backups();
    EXPECT_EQ(backups.size(), 1u);
    for (const string& backup : backups) {
      check(backup, "the timer's backup");
      fs::remove(backup);
    }
    user_file(file + old_stamp, "restored text\n", 0600);
    const test::IdeRun restore = ide.run("menu main file_open\nfile \"" + file +
                                         "\"\nmenu main edit_undo_01(2)\nclick undodlg pushbutton1\n"
                                         "menu main file_exit\nanswer &Yes\n");
    EXPECT_EQ(restore.exit_code, 0) << restore.err << restore.box_text();
    EXPECT_EQ(test::read_file(file), "restored text\n");
    backups = new_backups();
    EXPECT_EQ(backups.size(), 1u);
    for (const string& backup : backups) {
      EXPECT_EQ(test::read_file(backup), "old text\n");
      check(backup, "the restore's copy of the file");
    }
    // A save written in place (the file has a second name), stopped at each step in turn until
    // the old text is whole in its copy.
    fs::create_hard_link(file, folder + "/Second");
    bool seen = false;
    for (int step = 1; step < 100 && !seen; ++step) {
      const string at = std::to_string(step);
      const test::IdeRun stopped = ide.run("menu main file_open\nfile \"" + file +
                                               "\"\ntype sdiedit . \"new \"\nmenu main file_save\nmenu main file_exit\n"
                                               "answer &Yes\n",
                                           {}, {{"IDE_STOP_AT_STEP", at.c_str()}});
      if (stopped.exit_code == 0) break;
      for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".kept" && test::read_file(e.path().string()) == "restored text\n") {
          seen = true;
          check(e.path().string(), "the old text kept aside", false);
        }
    }
    ::umask(was);
    EXPECT_TRUE(seen) << "no stop left the old text kept beside the file";
    // What the stops left is offered at no later start.
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".kept") fs::remove(e.path());
    fs::remove_all(ide.places().home() + "/.local/state/quendrel");
  }
}

}  // namespace
