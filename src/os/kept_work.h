// The unsaved work the program keeps when a signal ends it from outside (a logout, a closed
// terminal, an interrupt), for its next start to offer back.
//
// Layer: os. One end keeps one record in the environment's state folder (files.h: where the kept
// copies of cut-off saves are named): what each piece of work is, in fields only the program
// reads, where its bytes lie and what they are (their length and sum). A piece lies beside its
// file (the program wrote it there before the record: an automatic backup), or in the state
// folder, written only after the record that names it is synced, so that every copy there is
// named by a record from before its first byte; a copy cut off half-way (a second signal ends
// the program at once) is known by its sum. The record is held locked until its pieces are
// written.
//
// A record lives until the program drops it: the person took its work back and the windows that
// hold it were settled, or the person let it be. Copies in the state folder go with their
// record only when the program says so; a piece beside its file is never removed here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/file_identity.h"

namespace os {

// A piece of work an end kept.
struct WorkPiece {
  std::vector<std::string> what;  // what it is, as the program that kept it says
  std::string place;              // where its bytes are: a complete POSIX path
  Digest bytes;                   // what they are
  bool in_state = false;          // a copy of the state folder, which goes with its record
};

// What one end kept.
struct KeptWork {
  std::string record;  // the record in the state folder
  int64_t kept = 0;    // when: nanoseconds since 1970-01-01 00:00:00 UTC
  std::vector<WorkPiece> pieces;
};

// A piece to keep: written already beside its file (`place` given), or to be written into the
// state folder under a name that begins with `stem`.
struct WorkToKeep {
  std::vector<std::string> what;
  std::string bytes;
  std::string place;
  std::string stem;
};

// Keeps the pieces, now: the record, synced, then each copy for the state folder. `kept` names what was kept (the record and every piece, with its place). 0, or
// the error of the record, or of the first copy that could not be written (the others are
// written all the same). Nothing is written when there is no piece.
int keep_work(const std::vector<WorkToKeep>& pieces, KeptWork& kept);

// What earlier ends kept, the newest first, each with the pieces whose place holds their bytes.
// A copy of the state folder that does not (cut off) goes; a record with no piece left, or not
// of the form keep_work writes, goes with its copies. A record still held (being written) is
// left out.
std::vector<KeptWork> kept_work();

// The record goes; with `copies`, its pieces in the state folder go first.
void drop_kept_work(const KeptWork& work, bool copies);

}  // namespace os
