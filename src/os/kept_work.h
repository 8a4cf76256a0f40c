// The unsaved work the program keeps when a signal ends it from outside (a logout, a closed
// terminal, an interrupt), for its next start to offer back.
//
// Layer: os. One end keeps one record in the environment's state folder (files.h: where the kept
// copies of cut-off saves are named): what each piece of work is, in fields only the program
// reads, where its bytes lie and what they are (their length and sum), and what the file the
// work belongs to held as the program knew it then (its stamp: the file its name led to, its
// length and sum), so that the work taken back is judged against that file as it would have been
// before the end. A piece lies beside its file (the program wrote it there, whole, before the
// record: an automatic backup), or in the state folder, written only after the record that names
// it is synced, so that every copy there is named by a record from before its first byte; once a
// copy is synced whole, its record says so (one byte, synced). A copy the record does not say is
// whole and that is shorter than its bytes was cut off half-way (a second signal ended the program
// at once) and goes; any other copy stays: one the person changed since is offered as it is now.
// The record is held locked until its pieces are written. A copy's name fits whatever the state
// folder's path: at most 214 bytes, the whole path within PATH_MAX.
//
// A record lives until the program drops it: the person took its work back and the windows that
// hold it were settled, or the person let it be. Copies in the state folder go with their
// record only when the program says so; a piece beside its file is never removed here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/file_identity.h"

namespace os {

// A piece of work an end kept.
struct WorkPiece {
  std::vector<std::string> what;  // what it is, as the program that kept it says
  std::string place;              // where its bytes are: a complete POSIX path
  Digest bytes;                   // what they were when they were kept
  bool in_state = false;          // a copy of the state folder, which goes with its record
  FileStamp file;                 // its file as the program knew it then (unknown: none, or not known)
  Digest now;                     // what the place holds now (kept_work): not `bytes` when changed since
};

// What one end kept.
struct KeptWork {
  std::string record;  // the record in the state folder
  int64_t kept = 0;    // when: nanoseconds since 1970-01-01 00:00:00 UTC
  std::vector<WorkPiece> pieces;
};

// A piece to keep: written already beside its file (`place` given), or to be written into the
// state folder under a name that begins with `stem` (cut to fit); `file` is its file as the
// program knew it.
struct WorkToKeep {
  std::vector<std::string> what;
  std::string bytes;
  std::string place;
  std::string stem;
  FileStamp file;
};

// Keeps the pieces, now: the record, synced, then each copy for the state folder, each then told
// whole in the record. `kept` names what was kept (the record and every piece, with its place).
// 0, or the error of the record, or of the first copy that could not be written (the others are
// written all the same). Nothing is written when there is no piece.
int keep_work(const std::vector<WorkToKeep>& pieces, KeptWork& kept);

// What earlier ends kept, the newest first, each with the pieces whose place is a file that can
// be read (`now` what it holds). A copy of the state folder that can have been cut off while it
// was written (its record does not say it was whole, and it is shorter than its bytes) goes; a
// record with no piece left goes; one not of a form keep_work writes goes alone, touching nothing
// it names. A record still held (being written), or one with a copy that is there but cannot be
// read, is left out and left as it is.
std::vector<KeptWork> kept_work();

// A sum in a piece's field, as its record keeps sums: 16 lower-case hexadecimal digits; and the
// sum such a field holds (nothing when it holds no such digits).
std::string sum_field(uint64_t sum);
std::optional<uint64_t> sum_of_field(const std::string& field);

// The record goes; with `copies`, its pieces in the state folder go first.
void drop_kept_work(const KeptWork& work, bool copies);

}  // namespace os
