// Folders the program keeps to itself (the runtime folder): made when missing, and trusted only
// when no other user can change what their name leads to.
//
// A folder is trusted when it is a folder of this user (not a symbolic link) that no other user
// may enter, and every folder above it, from the user's home folder down (from "/" for a folder
// outside the home folder), belongs to this user or root and lets no other user write in it:
// another user who may rename entries anywhere on the way can move the folder aside and put
// another in its place. A folder with the sticky bit (as /tmp) lets nobody but an entry's owner
// rename it, so it may be open to all. A symbolic link on the way is followed, and the folders
// its target lies in are checked the same way.
#pragma once

#include <string>

namespace os {

// The user's home folder: $HOME, else the one of the user's account entry; empty when neither
// names one.
std::string home_folder();

// Makes the folder `path` (a complete path) and the missing folders on its way, each with mode
// 0700, and checks that it can be trusted. Returns 0; the errno value of a folder that could not
// be made or looked at; or EACCES with `why` saying which folder cannot be trusted and why, as the
// end of a sentence ("it belongs to another user", "the folder '/home/ann' above it belongs to
// another user").
[[nodiscard]] int make_private_folder(const std::string& path, std::string& why);
// The same check for a folder that is not made when missing: ENOENT then.
[[nodiscard]] int check_private_folder(const std::string& path, std::string& why);

}  // namespace os
