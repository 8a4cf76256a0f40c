// DBEDIT: the Add Data Source wizard `createdatasourcedlg`. Five step buttons take the programmer
// from a data file to its Data View and Record View dialogs and its database class. The whole
// working state lives in the window's controls (most of them hidden) and is read again at every
// event; a step that succeeds enables the next one and plays a short tune.
#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/xbase_header.h"
#include "datasource/dbedit.h"
#include "datasource/dbedit_detail.h"
#include "datasource/dbedit_lists.h"
#include "datasource/dbutil.h"
#include "dialogs/dlgutil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_detail.h"
#include "dlgedit/dlgedit_editing.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/atomic_file.h"
#include "os/files.h"
#include "os/text.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace DBEDIT {

namespace {

const char* const DIALOG = "createdatasourcedlg";
const char* const FINISHED_CAPTION = "Close";

const rt::Value& ctl(std::string_view name) { return control(DIALOG, name); }
rt::Value& dialog() { return window(DIALOG); }

std::string title() { return rt::GETCAPTION_WINDOW(dialog()); }

void enable(std::string_view name, bool on) { rt::SETENABLED(ctl(name), on); }
// Switches the controls from `first` to `last` in resource order.
void enable_from(std::string_view first, bool on) {
  DLGUTIL::SETENABLEDRANGE(dialog(), ctl(first), ctl("last"), on);
}

struct Note {
  int32_t frequency;
  int32_t tenths;  // of a second
};
void tune(std::initializer_list<Note> notes) {
  if (!PLAY_TONES) return;
  // The sound routine takes seconds in ten-thousandths.
  for (const Note& n : notes) rt::SOUND_RT(n.frequency, int64_t{n.tenths} * 1000);
}

// The names a data file gives: the class (its name without folder and extension made an
// identifier, every character but letters and digits dropped), and the class and resource files
// the program will get in its folder.
struct Names {
  std::string class_name, rc_file, class_file;
};
Names names_of(std::string_view file, std::string_view folder) {
  Names n;
  n.class_name = SYSTEM::STRTOIDENTIFIER(SYSTEM::FILEGETFNAME(file), MAX_NAME_LENGTH, "");
  // The dialogs' names, the class's followed by "Dlg" and "RecDlg", must be names a resource
  // script takes (at most 40 characters), and the class's name no word of the language.
  const std::size_t longest = static_cast<std::size_t>(MAX_NAME_LENGTH) - std::string_view("RecDlg").size();
  n.class_name.resize(std::min(n.class_name.size(), longest));
  if (detail::reserved_word(n.class_name)) n.class_name += "1";
  n.rc_file = std::string(folder) + n.class_name + ".rc";
  n.class_file = std::string(folder) + n.class_name + std::string(PRODUCT::SOURCE_EXT);
  return n;
}

bool is_xbase(std::string_view file) {
  rt::Str ext;
  rt::STRLOWER(SYSTEM::FILEGETEXT(file), ext);
  return ext.str() == ".dbf" || ext.str() == ".xbf";
}

// The number of lines of a text: its line feeds.
int32_t line_count(std::string_view text) {
  return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
}

// The first word of each line, each followed by a line feed.
std::string first_words(std::string_view text) {
  std::string out;
  for (const std::string& line : lists::split(text, '\n')) out += PROFSTR::STRWORD(line, 1) + "\n";
  return out;
}

// Every field the data file has, one per line; an Xbase file's deletion flag left out.
std::string all_fields(std::string_view file, std::string_view declarations) {
  std::string fields = first_words(declarations);
  if (is_xbase(file)) fields.erase(0, std::min(fields.size(), fields.find('\n') + 1));
  return fields;
}

// The primary key's fields one per line, in key order.
std::string key_list() { return SYSTEM::STRCHG(rt::GETCAPTION(ctl("lblinfo2")), ",", "\n", 1, 0x7fffffff) + "\n"; }

std::string source_line(std::string_view file) { return std::string("\t'") + std::string(file) + "'\n"; }

// The field declarations of a data file, one line per field, as the wizard keeps them
// (dbedit_detail.h): every field an identifier of its own, the column's own name and an Xbase
// number's decimals noted; or why the file cannot be added. A tab-separated file is described
// with the heading and trailing lines it has and from all its rows, so that the declared types and
// widths hold every value it has; a text field of a tab-separated or XML file is declared with
// room for longer values than it holds now. A record holds at most 48 fields (an Xbase record's
// deletion flag among them): a file with more is refused with its real count.
void find_declarations(const std::string& file, std::string& declarations, std::string& error) {
  rt::Str ext;
  rt::STRLOWER(SYSTEM::FILEGETEXT(file), ext);
  const bool xbase = is_xbase(file), tab = ext.str() == ".tab";
  rt::Value options;
  detail::TabLayout layout;
  if (tab) {
    layout = detail::tab_layout(file);
    options = rt::Value::record({rt::Value::integer(layout.heading_lines), rt::Value::integer(layout.trailer_lines),
                                 rt::Value::integer(TAB), rt::Value::integer(-1)});
  }
  std::string lines;
  DBUTIL::FILETYPEINFOSTRUCTURE(file, options, lines, error);
  std::vector<detail::Field> fields = detail::fields_of_structure(lines, MAX_NAME_LENGTH);
  if (!error.empty()) return;
  const int32_t flag = xbase ? 1 : 0;
  const int32_t count = std::max(static_cast<int32_t>(fields.size()) - flag, tab ? layout.columns : 0);
  if (count + flag > rt::MAX_COMPONENTS) {
    error = "The Data file has " + SYSTEM::STR(count) + " fields.\nA record can hold at most " +
            SYSTEM::STR(rt::MAX_COMPONENTS - flag) + " fields" + (xbase ? " besides its deletion flag." : ".");
    return;
  }
  if (xbase) {
    rt::XbaseFieldTable table;
    if (rt::XBASEREADHEADER(file, table))
      for (std::size_t i = 0; i < table.fields.size() && i + 1 < fields.size(); ++i)
        // Decimals that leave no room for a digit and the point are no decimals of a number.
        if (table.fields[i].type == 'N' && table.fields[i].decimals + 2 <= table.fields[i].width)
          fields[i + 1].decimals = table.fields[i].decimals;
    rt::clear();
  } else {
    for (detail::Field& f : fields) {
      const std::string word = f.type.substr(0, f.type.find('['));
      if (os::equal_fold(word, "string") && detail::text_width(f) < detail::TEXT_FIELD_WIDTH)
        f.type = "string[" + std::to_string(detail::TEXT_FIELD_WIDTH) + "]";
    }
  }
  declarations = detail::declarations_text(fields);
}

// ---- Step 1 -----------------------------------------------------------------------------------

void choose_file() {
  const std::string current = rt::GETCAPTION(ctl("lblinfo1"));
  rt::Str answer;
  rt::OPENFILEDIALOG_FILTER(title(), 0, SYSTEM::FILEGETDRIVE(current) + SYSTEM::FILEGETDIR(current),
                            DATA_FILE_FILTER, answer);
  if (rt::check()) return;
  const std::string file = answer.str();
  if (file.empty()) return;

  const Names n = names_of(file, rt::GETTEXT(ctl("edtmaindir")));
  const std::string program_files = rt::GETTEXT(ctl("edtfilelist"));
  // The language's class names ignore case: a file of the program of the same name in another
  // case is the same class.
  const bool clash = !IDECORE::FILELISTFINDFILE(program_files, n.rc_file, SYSTEM::STR_IGNORECASE).empty() ||
                     !IDECORE::FILELISTFINDFILE(program_files, n.class_file, SYSTEM::STR_IGNORECASE).empty();
  std::string declarations, error;
  find_declarations(file, declarations, error);
  if (rt::check()) return;

  const std::string head = "The following Data Source:\n\n" + source_line(file) + "\n";
  const std::string with_class = head + "and its database class:\n\n" + source_line(n.class_name) + "\n";
  if (!error.empty()) {
    SYSTEM::MSGBOX(head + "cannot be added to the program because of the following error:\n\n" + error);
    return;
  }
  if (clash) {
    SYSTEM::MSGBOX(with_class +
                   "cannot be added to the program. There are already files with the same\n"
                   "name that are part of the program. The Data Source and its class must\n"
                   "have different names from all other files in the program.");
    return;
  }
  const bool class_exists = rt::FILESIZE(n.class_file) > 0;
  if (class_exists || rt::FILESIZE(n.rc_file) > 0) {
    rt::clear();
    SYSTEM::MSGBOX(with_class +
                   "cannot be added to the program. The Add Database command needs to\n"
                   "create files using these names, but files using the same names already exist.\n(" +
                   (class_exists ? n.class_file : n.rc_file) + ") already exists.");
    return;
  }
  rt::clear();
  rt::SETTEXT(ctl("edtdbdeclares1"), declarations);
  rt::SETCAPTION(ctl("lblinfo1"), file);
  rt::SETCAPTION(ctl("lblclassname1"), n.class_name);
  enable("pushbutton2", true);
  enable_from("pushbutton3", false);
  rt::CLEAR(ctl("listinfo2"));
  rt::SETCAPTION(ctl("lblinfo2"), "");
  enable("listinfo2", false);
  tune({{TONE_C, 1}, {TONE_E, 1}, {TONE_G, 2}});
}

// ---- Step 2 -----------------------------------------------------------------------------------

void choose_fields() {
  const std::string file = rt::GETCAPTION(ctl("lblinfo1"));
  const std::string fields = all_fields(file, rt::GETTEXT(ctl("edtdbdeclares1")));
  const rt::Value& list = ctl("listinfo2");
  std::string chosen = lists::count_of(list) > 0 ? rt::GETLIST_ALL(list) : fields.substr(0, fields.find('\n') + 1);
  std::string primary_key;
  bool cancelled = true;
  CHOOSEITEMSDIALOG(title(), "(" + SYSTEM::FILEGETFNAME(file) + SYSTEM::FILEGETEXT(file) + ")",
                    "(" + SYSTEM::STR(MAX_DATAVIEW_FIELDS) + " fields maximum)", MAX_DATAVIEW_FIELDS,
                    MAX_KEY_FIELDS, fields, chosen, primary_key, cancelled);
  if (rt::check() || cancelled) return;
  if (chosen.empty()) {
    SYSTEM::MSGBOX(
        "No fields have been chosen for the Data View.\n\n"
        "The Data View must have at least one field in it.\n"
        "Please re-choose the fields for the Data View.\n");
    return;
  }
  if (primary_key.empty()) {
    SYSTEM::MSGBOX(
        "There is no primary key for the Data View.\n\n"
        "The Data View must have a primary key, which defines the order of the records.\n"
        "Please re-choose the fields for the Data View, and don't forget to choose\n"
        "a primary key as well.\n");
    return;
  }
  rt::CLEAR(list);
  for (const std::string& item : lists::split(chosen, '\n')) rt::ADDITEM(list, item);
  rt::SETCAPTION(ctl("lblinfo2"), primary_key);
  enable("listinfo2", true);
  enable("pushbutton3", true);
  enable_from("pushbutton4", false);
  rt::SETTEXT(ctl("edtdataviewrctext"), "");
  rt::SETTEXT(ctl("edtrecordviewrctext"), "");
  // The class made from the dialogs just emptied no longer belongs to anything handed back.
  rt::SETTEXT(ctl("edtclasstext"), "");
  tune({{TONE_D, 1}, {TONE_FSHARP, 1}, {TONE_A, 2}});
}

// ---- Steps 3 and 4: laying out a dialog ---------------------------------------------------------

// What tells one state of a file from another: a save through a new file renamed over it gives a
// new file, a save in place a new time of change (to the nanosecond) or new contents.
struct FileState {
  bool exists = false;
  uint64_t inode = 0;
  int64_t changed_ns = 0;
  std::string text;
};
FileState state_of(const std::string& file) {
  FileState s;
  const os::FileInfo info = os::file_info(file);
  if (!info.exists || info.is_folder) return s;
  s.exists = true;
  s.inode = info.inode;
  s.changed_ns = info.changed_ns;
  if (os::read_whole_file(os::native_path(file), 64u << 20, s.text) != 0) s.exists = false;
  return s;
}

// Opens the dialog `name` of the text in the Dialog window, modally, on a temporary resource
// file. True when the programmer saved it; `saved_text` is then the file's text.
bool lay_out(std::string_view text, std::string_view name, std::string& saved_text) {
  DLGEDIT::detail::RemoveOnExit temp(DLGEDIT::detail::new_temporary_file({}, text));
  if (temp.name().empty()) {
    SYSTEM::MSGBOX("The dialog cannot be laid out: no temporary file can be made beside the environment.\n");
    return false;
  }
  const FileState before = state_of(temp.name());
  const std::string ini = IDECORE::GETIDEINIFILE();
  const std::string grid = PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "GridWidth") + " " +
                           PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "GridHeight");
  DLGEDIT::DIALOGOPEN(title(), IDECORE::GETHELPFILE(), "Dialog Editor", "View_Visual Object Toolbox",
                      "Design Time Properties", "Menu Editor", grid,
                      DLGEDIT::DLGOPEN_MODAL + DLGEDIT::DLGOPEN_PROTECT + DLGEDIT::DLGOPEN_CHANGED, temp.name(), name);
  rt::check();
  const FileState after = state_of(temp.name());
  if (!after.exists) return false;
  saved_text = after.text;
  return after.inode != before.inode || after.changed_ns != before.changed_ns || after.text != before.text;
}

std::string caption_of(std::string_view file) { return SYSTEM::FILEGETFNAME(file) + SYSTEM::FILEGETEXT(file); }

void lay_out_data_view() {
  const std::string file = rt::GETCAPTION(ctl("lblinfo1"));
  const std::string class_name = rt::GETCAPTION(ctl("lblclassname1"));
  const std::string name = class_name + "Dlg";
  const rt::Value& stored = ctl("edtdataviewrctext");
  std::string text = rt::GETTEXT(stored);
  const bool first = text.empty();
  if (first) {
    const std::string fields = rt::GETLIST_ALL(ctl("listinfo2"));
    std::string error;
    CREATERCTEMPLATE(caption_of(file), class_name, name, fields, file, key_list(), 16 * line_count(fields) + 9, 1,
                     text, error, rt::GETTEXT(ctl("edtdbdeclares1")));
  }
  std::string saved;
  if (lay_out(text, name, saved)) {
    rt::SETTEXT(stored, saved);
    rt::SETTEXT(ctl("edtrecordviewrctext"), "");
    rt::SETTEXT(ctl("edtclasstext"), "");
    enable("pushbutton4", true);
    enable_from("pushbutton5", false);
    tune({{TONE_E, 1}, {TONE_GSHARP, 1}, {TONE_B, 2}});
  } else if (first) {
    SYSTEM::MSGBOX(
        "The Data View dialog has not been saved.\n\n"
        "Please re-edit the field layout and save the changes after editing.\n");
  }
}

void lay_out_record_view() {
  const std::string file = rt::GETCAPTION(ctl("lblinfo1"));
  const std::string fields = all_fields(file, rt::GETTEXT(ctl("edtdbdeclares1")));
  const std::string class_name = rt::GETCAPTION(ctl("lblclassname1"));
  const std::string name = class_name + "RecDlg";
  const rt::Value& stored = ctl("edtrecordviewrctext");
  std::string text = rt::GETTEXT(stored);
  const bool first = text.empty();
  if (first) {
    // A data file in the program's folder is named without its folder, so that the program can
    // move with it. Names are compared exactly: this file system tells cases apart.
    const bool beside = rt::GETTEXT(ctl("edtmaindir")) == SYSTEM::FILEGETDRIVE(file) + SYSTEM::FILEGETDIR(file);
    std::string error;
    CREATERCTEMPLATE(caption_of(file), class_name, name, fields, beside ? caption_of(file) : file, key_list(),
                     16 * line_count(fields) + 9, 0, text, error, rt::GETTEXT(ctl("edtdbdeclares1")));
  }
  std::string saved;
  if (lay_out(text, name, saved)) {
    rt::SETTEXT(stored, saved);
    rt::SETTEXT(ctl("edtclasstext"), "");
    enable("pushbutton5", true);
    tune({{TONE_F, 1}, {TONE_A, 1}, {TONE_HIGHC, 2}});
  } else if (first) {
    SYSTEM::MSGBOX(
        "The Record View dialog has not been saved.\n\n"
        "Please re-edit the record view and save the changes after editing.\n");
  }
}

// ---- Step 5 -----------------------------------------------------------------------------------

void create_class() {
  const std::string class_name = rt::GETCAPTION(ctl("lblclassname1"));
  const std::string file = rt::GETCAPTION(ctl("lblinfo1"));
  const std::string dataview_fields = first_words(rt::GETLIST_ALL(ctl("listinfo2")));
  const std::string declarations = SYSTEM::STRCHG(rt::GETTEXT(ctl("edtdbdeclares1")), std::string(1, TAB), "", 1,
                                                  0x7fffffff);
  std::string field_names, field_types;
  for (const std::string& line : lists::split(declarations, '\n')) {
    std::string type = PROFSTR::STRWORD(line, 3);
    type = type.substr(0, type.find('['));
    field_names += PROFSTR::STRWORD(line, 1) + "\n";
    field_types += type + "\n";
  }
  std::string text, error;
  CREATECLASSTEMPLATE("Template.DatabaseDialog" + std::string(PRODUCT::SOURCE_EXT), class_name, class_name + "Dlg",
                      dataview_fields, class_name + "RecDlg", file, key_list(), field_names, field_types,
                      declarations, text, error);
  if (rt::check()) return;
  if (!error.empty()) {
    SYSTEM::MSGBOX("Could not finish creating the database class.\n\n" + error + "\n");
    return;
  }
  rt::SETTEXT(ctl("edtclasstext"), text);
  rt::SETCAPTION(ctl("lblinfo5"), "Finished " + file);
  tune({{TONE_C, 1}, {TONE_E, 1}, {TONE_G, 1}, {2 * TONE_C, 2}, {TONE_G, 1}, {2 * TONE_C, 2}});
  rt::SETCAPTION(ctl("cancelbutton"), FINISHED_CAPTION);
  enable_from("pushbutton2", false);
}

// After the wizard has finished, every way of closing hides it so that the entry routine can
// collect the results; before, closing discards it.
int32_t on_close() {
  bool visible = false;
  rt::GETVISIBLE_WINDOW(dialog(), visible);
  if (visible && rt::GETCAPTION(ctl("cancelbutton")) == FINISHED_CAPTION) {
    rt::HIDE(dialog());
    return 1;
  }
  return 0;
}

}  // namespace

void CREATEDATASOURCEDIALOG(std::string_view caption, std::string_view folder, std::string_view files,
                            std::string& rc_text, std::string& class_text) {
  rt::Call call("DBEDIT", "CREATEDATASOURCEDIALOG", 0, DBEDIT_ERRORHANDLER);
  rc_text.clear();
  class_text.clear();
  rt::Value& wizard = dialog();
  rt::LOAD(wizard);
  if (rt::check()) return;
  rt::SETCAPTION_WINDOW(wizard, caption);
  rt::SETTEXT(ctl("edtmaindir"), folder);
  rt::SETTEXT(ctl("edtfilelist"), files);
  rt::SHOW(wizard, 1);
  if (rt::check()) return;
  if (!SYSTEM::ISLOADED(wizard)) return;
  // The class and both dialogs go together or not at all: a class whose dialogs were emptied by
  // a later step is gone with them.
  const std::string made = rt::GETTEXT(ctl("edtclasstext"));
  if (!made.empty()) {
    DLGEDIT::DIALOGMERGERCTEXT(rt::GETTEXT(ctl("edtdataviewrctext")), rt::GETTEXT(ctl("edtrecordviewrctext")),
                               rc_text);
    class_text = made;
  }
  rt::UNLOAD(wizard);
  rt::check();
}

int32_t CREATEDATASOURCEDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call("DBEDIT", "CREATEDATASOURCEDLG", 0, DBEDIT_ERRORHANDLER);
  int32_t result = 0;
  const rt::Value sender = rt::make_reference(DIALOG, id);
  if (event == SYSTEM::LOAD_EVENT) {
    enable_from("pushbutton2", false);
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(dialog());
    else if (value == SYSTEM::KEY_F1) IDECORE::HELPONWINDOW(dialog());
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == ctl("pushbutton1")) choose_file();
    else if (sender == ctl("pushbutton2")) choose_fields();
    else if (sender == ctl("pushbutton3")) lay_out_data_view();
    else if (sender == ctl("pushbutton4")) lay_out_record_view();
    else if (sender == ctl("pushbutton5")) create_class();
    else if (sender == ctl("cancelbutton")) rt::UNLOAD(dialog());
    else if (sender == ctl("helpbutton")) IDECORE::HELPONWINDOW(dialog());
  } else if (event == SYSTEM::CLOSE_EVENT) {
    result = on_close();
  }
  rt::check();
  return result;
}

}  // namespace DBEDIT
