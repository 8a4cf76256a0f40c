// DLGEDIT's editing commands: adding objects, the toolbox, opening a dialog, the event-handler
// code of an object, editing an object's properties and the Dialog window's own events.
//
// They all work on the open dialog in the hidden controls of `dialogdlg` (dlgedit.h): a command
// changes `datalist`, `menulist` or the selection `hilite1` at once, marks the dialog changed
// and repaints it. Nothing is kept between calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace DLGEDIT {

// ---- Adding objects ---------------------------------------------------------------------------
// Adds a control or (type "Menuitem") a menu to the open dialog: the type's defaults, a free
// name, the default size, and a place: (x, y) a pixel point of the Dialog window, or both -1 for
// the first free spot on the diagonal (0, 0), (8, 8), ... The new object is selected, the dialog
// marked changed and repainted. Nothing at all happens for a window that is not the loaded
// Dialog window, a resource file name that is not valid or a type without defaults.
void ADDOBJECT(const rt::Value& window, std::string_view type, std::string_view qualifier, int32_t x, int32_t y);

// ---- The toolbox --------------------------------------------------------------------------------
// Loads the toolbox once, sets its help file and topic, and shows it when hidden.
void TOOLBOXOPEN(std::string_view help_file, std::string_view help_key);
void TOOLBOXCLOSE();
void TOOLBOXGETVISIBLE(bool& visible);
// The selected tool of the pointer's group as type and qualifier; both empty when the toolbox
// is not loaded.
void TOOLBOXGETSELECTION(std::string& type, std::string& qualifier);
// A tool's name split at its first underscore into the type and the qualifier.
void split_tool_name(std::string_view name, std::string& type, std::string& qualifier);

// ---- Opening a dialog ---------------------------------------------------------------------------
void DIALOGOPEN(std::string_view caption, std::string_view help_file, std::string_view help_key,
                std::string_view toolbox_help_key, std::string_view prop_help_key, std::string_view menu_help_key,
                std::string_view grid, int32_t flags, std::string_view rc_file, std::string_view dlg_name);

// ---- Event-handler code -------------------------------------------------------------------------
// Opens the window's class source in the Code window at the callback's branch for the object
// type's kind of event, else at the callback itself; says why when there is no callback.
void SHOWCODEFILE(std::string_view rc_file, std::string_view window_name, std::string_view control_name,
                  std::string_view object_type);

// ---- Editing an object's properties ----------------------------------------------------------
// The font a dialog gets when its font name was emptied.
inline constexpr std::string_view DEFAULT_FONT_NAME = "Microsoft Sans Serif";
// The property editor for the object at the index of `datalist` (0 and 1 the window), or the
// menu editor for index -1 (the menu bar); `changed` when the edit was accepted. The help file
// and keys are the captions of `helpfile`, `prophelpkey` and `menuhelpkey`.
void EDITOBJECT(const rt::Value& datalist, const rt::Value& menulist, int32_t index, std::string_view help_file,
                std::string_view prop_help_key, std::string_view menu_help_key, bool& changed);
// After an edit: a single-line edit loses its scroll bars, only one push button stays the
// default, a dialog without a font name gets the default one, pictures under the resource and
// compiler folders get their path macros back; bad and duplicate names are warned about.
void POSTEDITCHECK(const rt::Value& datalist, int32_t index);

// ---- Shared by the commands ---------------------------------------------------------------------
// The selection index in `hilite1`; 0 when its caption is not a number.
int32_t selection();
// Repaints the open dialog from fresh copies of both lists and the hidden controls' texts.
void redraw();
// Marks the open dialog changed.
void mark_changed();
// Bounds the Dialog window's size: at least the margins, the frame of the open dialog and the
// least client area (MIN_TRACK_WIDTH by MIN_TRACK_HEIGHT pixels); at most the margins, two borders
// and the screen.
void bound_dialog_window();
// While DRAWWINDOW paints (and sizes the Dialog window to the drawing): the resize events that
// its own sizing brings are not the programmer's and are not followed.
extern int32_t painting;
struct PaintingGuard {
  PaintingGuard() { ++painting; }
  ~PaintingGuard() { --painting; }
  PaintingGuard(const PaintingGuard&) = delete;
  PaintingGuard& operator=(const PaintingGuard&) = delete;
};

}  // namespace DLGEDIT
