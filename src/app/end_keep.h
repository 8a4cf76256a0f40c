// The unsaved work of every window when a signal ends the environment from outside (a logout, a
// closed terminal, an interrupt), and the next start's offer to take it back.
//
// Layer: app, over the windows' own units and os/kept_work.h, which keeps the record that names
// the pieces. The pieces: the Code window's unsaved text, as an automatic backup beside its file
// when the file can have one and the backup is written, else as a copy in the environment's state
// folder (a new text never saved, a name too long for a backup's, a read-only file or disk, a
// full one, a backup's name that something has already); and the Dialog window's unsaved dialog
// with its menu, the menu editor's items while it runs, as a copy in the state folder. Nothing is
// written anywhere else. What is the environment's own (a wizard's dialog being laid out on a
// temporary file) is nobody's work: it is not kept, and goes with the end. With each piece the
// record keeps what its window knew of its file then (the file's stamp; the dialog as read).
//
// Taken back, a piece is its window's unsaved change again: the text in the Code window (a new
// text stays untitled), the dialog in the Dialog window, so that one Save puts it back; and the
// window is the window that was kept: it knows its file as it knew it then, so that its first
// save asks "File Changed" exactly when the file changed since (another program wrote it), as it
// would have asked before the end. The record
// then lives on until the windows are settled: the run's normal end (every question of the close
// answered), or the next end by a signal once it has kept the windows' work anew; a crash leaves
// it to be offered again.
#pragma once

#include <optional>

#include "os/kept_work.h"
#include "runtime/value.h"

namespace end_keep {

// Keeps every window's unsaved work; the program ends next. No box is shown (nobody may be there
// to answer): what cannot be kept is told on the error output, naming the file and why.
void keep_before_end();

// At start-up: for what each earlier end kept, the newest first, a box names the pieces, where
// they are and when they were kept, whether a piece's file was changed since and whether its copy
// was (it comes back as it is now), and asks whether to open them. The first Yes ends the
// questions and gives that end's work; No lets it be where it is, not to be asked about again; a
// box closed without an answer asks again at the next start.
std::optional<os::KeptWork> ask_at_start();

// Puts each piece into its window as that window's unsaved change; a piece that cannot come back
// (its file gone, its dialog no longer there, its copy not readable) is named in a box with the
// place that keeps it, and the environment goes on.
void take_back(const os::KeptWork& work, rt::Value& programlabel, rt::Value& codelabel);

// The run ends with its windows settled: the work taken back in it goes from the state folder.
void settle_at_end();

}  // namespace end_keep
