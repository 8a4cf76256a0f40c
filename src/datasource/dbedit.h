// DBEDIT: the data source wizard's unit. It holds the Add Data Source wizard, the data source
// chooser, the Data View field chooser, the data source structure window and the generation of
// dialogs, classes and table declarations from the code templates of the settings file.
//
// This header gives what those share: the unit's constants and pictures, the bound windows and
// controls, the unit's error handler, and the generation routines. The generation routines keep
// nothing between calls; they fill the named properties of a template and hand back the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace DBEDIT {

// ---- Constants ---------------------------------------------------------------------------
inline constexpr char TAB = '\t';
inline constexpr std::string_view DATA_FILE_FILTER =
    "Dbase files (*.dbf)|*.dbf|Dbase files (*.xbf)|*.xbf|XML files (*.xml)|*.xml|"
    "Tab-separated files (*.tab)|*.tab|";
inline constexpr int32_t MAX_STRING_LENGTH = 1024;
inline constexpr std::string_view INDEX_STRUCTURE_ERROR = "Cannot determine the index structure of the data source";
inline constexpr std::string_view TABLE_STRUCTURE_ERROR = "Cannot determine the table structure of the data source";
inline constexpr int32_t DATETIME_LENGTH = 24;
inline constexpr int32_t MAX_DATAVIEW_FIELDS = 32;
inline constexpr int32_t MAX_KEY_FIELDS = 4;
inline constexpr int32_t MAX_NAME_LENGTH = 40;
inline constexpr bool PLAY_TONES = true;

// Tone frequencies of the wizard's tunes.
inline constexpr int32_t TONE_C = 264;
inline constexpr int32_t TONE_D = 297;
inline constexpr int32_t TONE_E = 330;
inline constexpr int32_t TONE_F = 352;
inline constexpr int32_t TONE_FSHARP = 374;
inline constexpr int32_t TONE_G = 396;
inline constexpr int32_t TONE_GSHARP = 418;
inline constexpr int32_t TONE_A = 440;
inline constexpr int32_t TONE_B = 495;
inline constexpr int32_t TONE_HIGHC = 528;

// The list pictures of the field chooser (224-byte 16-colour pictures without file header): a
// field outside the primary key (all white) and a key field (a key on white). The chooser tells
// them apart byte for byte.
const std::string& FIELD_ICON();
const std::string& KEY_ICON();

// ---- Windows -----------------------------------------------------------------------------
// The unit's windows, bound at start-up; each control by its window's name and its own.
rt::Value& window(std::string_view name);
const rt::Value& control(std::string_view window, std::string_view name);
// How many window and control references are bound (0 before start-up and after clean-up).
int32_t bound_references();

// ---- Code generation ----------------------------------------------------------------------
// The resource-script text of a Data View (browse buttons 1) or Record View (0) dialog from the
// template "Template.DataViewDialog.cls": Label i and Edit i the first word of field line i, the
// key lines joined by "," as PrimaryKey and one Keys i each, DbFile the escaped data source.
// LabelText i is what label i shows: the column's own name, which the field's line in the
// declarations (the wizard's, dbedit_detail.h) notes when it differs from the field's name; the
// labels' width in dialog units (LabelWidth, fitting the longest), the fields down a column
// (Rows) and the distance between columns (ColumnWidth) place them.
// Lines end in CR LF; on failure the result is empty and the error says why.
void CREATERCTEMPLATE(std::string_view caption, std::string_view class_name, std::string_view dialog_name,
                      std::string_view fields, std::string_view data_source, std::string_view keys, int32_t offset,
                      int32_t browse_buttons, std::string& result, std::string& error,
                      std::string_view declarations = {});
// The source text of a class from the named template (a whole section name). Besides the fields,
// keys and declarations line by line, KeyDeclares i is the declaration of key field i, and for
// each declaration line i DbLabels i is its column's own name as a string's text, DbWidths i the
// characters a text field holds (empty for other fields) and DbDecimals i an Xbase number's
// decimals (0 for none). FileKind is "xbase", "tab" or "xml" by the data file's extension; for a
// tab-separated file HeadingLines and TrailerLines are the lines the file has before and after
// its rows.
void CREATECLASSTEMPLATE(std::string_view template_name, std::string_view class_name, std::string_view dataview_name,
                         std::string_view dataview_fields, std::string_view recordview_name,
                         std::string_view data_source, std::string_view keys, std::string_view field_names,
                         std::string_view field_types, std::string_view declarations, std::string& result,
                         std::string& error);
// Type-description lines "name : type" for the columns (entries: name TAB type TAB position),
// with the Xbase deletion flag first for ".dbf" and ".xbf" files. Each name becomes an identifier
// that no other field has and that is no word of the language; an SQL type that the type text does
// not know becomes one it does (numeric and decimal a fixed or real number, others a string).
void COLUMNSTOTYPEINFO(std::string_view data_source, const std::vector<std::string>& columns,
                       std::string& declarations);
// The table declaration of a data source's columns, or empty code after a box telling why.
void COLUMNSTOCODE(std::string_view data_source, const std::vector<std::string>& columns, std::string& code);
// The kind of a data source in words, or the empty text.
void DATASOURCETODESCRIPTION(std::string_view data_source, std::string& description);

// ---- Add Data Source wizard ------------------------------------------------------------------
// Runs `createdatasourcedlg` modally, titled `caption`, for the program whose main folder (ending
// in a separator) and files (one full name per line) are given. When the programmer closes it
// after the database class was generated, `rc_text` holds the Data View and Record View dialogs
// merged into one resource text and `class_text` the class source; otherwise both are empty.
void CREATEDATASOURCEDIALOG(std::string_view caption, std::string_view folder, std::string_view files,
                            std::string& rc_text, std::string& class_text);
int32_t CREATEDATASOURCEDLG(int32_t event, int32_t id, int32_t value);

// ---- Data View field chooser ---------------------------------------------------------------
// Shows `chooseitemsdlg` modally: every field (the first word of each line of `all_fields`) on
// the left, the chosen items (one per line, plain or "Name (field k of primary key)") on the
// right. After OK `chosen` holds the right list's items, each ended by a line feed, and
// `primary_key` the key fields' names in key order joined by ","; after a cancel both are empty.
void CHOOSEITEMSDIALOG(std::string_view caption, std::string_view left_caption, std::string_view right_caption,
                       int32_t field_limit, int32_t key_limit, std::string_view all_fields, std::string& chosen,
                       std::string& primary_key, bool& cancelled);
int32_t CHOOSEITEMSDLG(int32_t event, int32_t id, int32_t value);
// Adds the source list's selected field to the target list (beeps when it is chosen already or
// the limit in the label's caption is reached).
void COPYLHTORH(const rt::Value& limit_label, const rt::Value& source, const rt::Value& target);
// Removes the selected item of a Listbox or Iconlist.
void COPYRHTOLH(const rt::Value& list);
// The key number of an item text (its third word), 0 for a plain item.
void GETINDEXFIELD(std::string_view item, int32_t& number);
// Makes the selected item a key item (beeps at the limit) or a plain item, renumbering the keys.
void TOGGLEKEYSTATUS(const rt::Value& list, std::string_view key_limit);
// The key items' names in key order joined by "," as the label's caption.
void UPDATEKEYLABEL(const rt::Value& list, const rt::Value& label);

// ---- Data source chooser ------------------------------------------------------------------
// Asks for a data source of the kind (a kind text of the chooser's list, recognised by its first
// three letters): a data file through the file dialog, an SQL Server table or view through the
// login window and the database's list of tables and views. Empty when nothing was chosen.
void CHOOSEDATASOURCE(std::string_view title, std::string_view kind, std::string_view current, std::string& result);
// The callback of `choosedatasourcedlg`, a wizard page: window value "DataSource" in and out.
int32_t CHOOSEDATASOURCEDLG(int32_t event, int32_t id, int32_t value);

// ---- Data source structure window ----------------------------------------------------------
// The callback of `datasourcestructuredlg`, a wizard page: window values "DataSource" and
// "ReadOnly" in, "Columns[1]" ... "Columns[n]" (name TAB type TAB position) out on Next.
int32_t DATASOURCESTRUCTUREDLG(int32_t event, int32_t id, int32_t value);
void DATASOURCESTRUCTUREDLG_LOAD(rt::Value& page);
// Shows the list's selected entry (name and type) in the edit and the combo box.
void UPDATEEDITCONTROLSFROMLISTBOX(const rt::Value& list, const rt::Value& edit, const rt::Value& combo);
void GETDEFAULTTYPE(std::string& type);
// The type choices, each followed by a line feed.
void GETDEFAULTTYPES(std::string& types);
// Creates a new empty ".dbf", ".xbf", ".xml", ".tab" or ".tsv" data file of the columns; an
// existing file is not written (its column list is shown instead).
void DATASOURCEMODIFYDLG(std::string_view file, const std::vector<std::string>& columns);

// ---- The unit ----------------------------------------------------------------------------
// 757 and 762 are shown with the index-structure line and the program goes on; 901 to 992 may
// be continued; 651 (a file that cannot be read) is shown with the file and the program goes on;
// every other error ends the program.
void DBEDIT_ERRORHANDLER(int32_t number);
extern rt::UnitState unit;
void DBEDIT_UNITINIT();
void DBEDIT_UNITFINAL();

}  // namespace DBEDIT
