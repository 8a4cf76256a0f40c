// The class PROPEDIT: character and name predicates, type descriptors (the short texts that give
// an editable property its kind), the value pickers and the Properties dialog, and the defaults
// and names of the dialog editor's objects.
//
// Layer: dialog toolkit, on the string built-ins, SYSTEM and the GUI binding. The predicates and
// the descriptor routines work on texts alone and raise no error; a malformed descriptor or value
// gives an empty option list, a message or a default.
//
// Type descriptors (q: a text in double quotes; the kind word is matched without regard to case):
//   BOOLEAN  CHAR(q)  COLOUR  COLOR  COLOUR(0:15)  COLOUR(...)  CONST  ENUM(name,...)
//   FILENAME(ext,...)  FOLDER  HIDDEN  INTEGER  INTEGER(min:max)  INTEGER(n-label,...)
//   INTEGER{n-label,...}  INTEGER[a:b]  NAME  NAME(min:max)  STRING  STRING(n)  STRING(q,...)
// Any other kind is unchecked. An option list is one line per option, each ended by a line feed:
// "index-name" for ENUM, "number-label" for INTEGER(...) and INTEGER{...}, the text without its
// quotes for STRING(...).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace PROPEDIT {

// ---- Character and name predicates -------------------------------------------------------
// Each character test takes a code; codes outside 0 .. 255, and 0, belong to no set.
bool ISALPHA(int32_t code);     // A-Z, a-z
bool ISALNUM(int32_t code);     // letters and 0-9
bool ISSYMBOL(int32_t code);    // letters, digits and "_"
bool ISDIGIT(int32_t code);     // 0-9
bool ISFILENAME(int32_t code);  // SYSTEM's file-name characters
bool ISSPACE(int32_t code);     // the blank (32) alone
// Not empty and every character a letter / a letter or digit.
bool ISALPHASTR(std::string_view text);
bool ISALNUMSTR(std::string_view text);
// An identifier: a letter, then letters, digits and underscores.
bool ISSYMBOLSTR(std::string_view text);
// An optional sign and one or more digits, nothing else.
bool ISDIGITSTR(std::string_view text);
// Not empty and every character a file-name character.
bool ISFILENAMESTR(std::string_view text);
// "0x" or "0X" and one or more hexadecimal digits, or two or more hexadecimal digits.
bool ISHEXSTR(std::string_view text);
// "http://www" and two or more groups of a dot and label characters (letters, digits, "_", "-").
bool ISWEBSITESTR(std::string_view text);
// "mailto:", label characters, "@" and two or more dot-separated groups of label characters.
bool ISMAILTOSTR(std::string_view text);
// Lower case with a capital at the start and after every character that is not a letter, digit
// or underscore: "my list" gives "My List", "PUSHBUTTON" gives "Pushbutton".
std::string STRNAMECASE(std::string_view text);
// The same with the characters of a word given: a capital at the start and after every
// character that is no word character.
std::string name_case(std::string_view text, bool (*word_char)(unsigned char));

// ---- Type descriptors --------------------------------------------------------------------
// Checks a value: an empty message when it is valid, else a line saying what should be used and a
// detail line in parentheses; and the descriptor's default for the value.
void CHECKVALUE(std::string_view descriptor, std::string_view value, std::string& message, std::string& deflt);
// The option list of the descriptor, empty when it offers none.
std::string MAKEOPTIONSSTRING(std::string_view descriptor);
// The option line `step` places after the value's option (wrapping round; 0: the value's own
// line) for ENUM(...), INTEGER(...) and STRING(...); otherwise, or when no option matches, the
// value unchanged.
std::string GETNEXTVALUE(std::string_view descriptor, std::string_view value, int32_t step);
// The two bounds of a descriptor of the form KIND(min:max); ok false (and both 0) otherwise.
void GETMINMAX(std::string_view descriptor, int32_t& min, int32_t& max, bool& ok);
// "Text Files", "Bitmap Files", "Icon Files", or the extension upper-cased and " Files".
std::string GETFILEDESCRIPTION(std::string_view extension);
// The 16 colours of an Integer array indexed 0 to 15 as two lines of eight "0x" entries
// (eight lower-case digits each) separated by ","; empty for any other array.
std::string COLORSTOHEX(const rt::Value& colours);
// The palette's 16 colours (black .. white) as an Integer array indexed 0 to 15.
rt::Value palette();

// ---- Value pickers -----------------------------------------------------------------------
// Whether the descriptor has a picker: the colour box (COLOUR(0:15)), the system colour chooser
// (another bracketed COLOUR), the file chooser (FILENAME(...)), the folder chooser (FOLDER), the
// option box (ENUM(...), INTEGER(...), STRING(...) with options) or the flag box (INTEGER{...}).
// With `open` it also opens the picker, the small boxes with their top left corner at the screen
// position x, y and the system choosers titled `title`, and replaces the value with the one
// picked; a cancelled picker leaves it. Without `open` nothing else happens.
void EXTRAPROPS(std::string_view descriptor, bool open, std::string_view title, int32_t x, int32_t y,
                std::string& value, bool& has_picker);
// The pickers' window callbacks (event code, sender control id, value); each returns 0.
int32_t COLORBOXDLG(int32_t event, int32_t id, int32_t value);
int32_t EXCLUSIVEBOXDLG(int32_t event, int32_t id, int32_t value);
int32_t INCLUSIVEBOXDLG(int32_t event, int32_t id, int32_t value);

// ---- The Properties dialog ---------------------------------------------------------------
// Edits the properties given as three parallel lists of lines (names, type descriptors, values)
// in the modal dialog `propertiesdlg`, one row per property (HIDDEN ones and those beyond the
// dialog's rows get none and come back unchanged). On OK, when every row is valid, `values`
// becomes the edited values, one line per descriptor, and `accepted` true; Cancel, Escape and
// closing leave both.
void PROPERTIESDIALOG(std::string_view caption, std::string_view help_file, std::string_view help_key,
                      std::string_view names, std::string_view descriptors, std::string& values, bool& accepted);
// Where the caller keeps the values, when that is in elements of fixed length: for each element,
// the text it would hold with a values list (one line per descriptor, as OK gives it back), how
// many characters it holds, and the property (its line in the lists, from 1) whose value alone it
// holds, 0 when it holds several.
struct Keeping {
  struct Element {
    std::function<std::string(std::string_view values)> stored;
    int32_t limit = 0;
    int32_t property = 0;
  };
  std::vector<Element> elements;
};
// The same, with OK refusing values that the caller's elements cannot keep whole: the box names
// the limit and the property, or for an element of several properties the row that makes it too
// long (the longest row edited, else the longest row), and the dialog stays open.
void PROPERTIESDIALOG(std::string_view caption, std::string_view help_file, std::string_view help_key,
                      std::string_view names, std::string_view descriptors, std::string& values, bool& accepted,
                      const Keeping& keeping);
// The dialog's callback; 1 for the Up and Down keys, else 0.
int32_t PROPERTIESDLG(int32_t event, int32_t id, int32_t value);
// Normalises and checks every shown row of the control arrays (names' captions, values' texts,
// descriptors' texts): 0 when all are valid, else the first failing row after its message.
void CHECKALLVALUES(const rt::Value& names, const rt::Value& values, const rt::Value& descriptors, int32_t& row);
// The picture of the picker buttons: a 9 x 9, 16-colour bitmap without its file header showing
// an ellipsis (176 bytes).
const std::string& picker_button_picture();

// ---- Object types, defaults and names ----------------------------------------------------
// The GUI library's list of a control type's properties: per line the name, a blank and the
// type descriptor.
std::string GETOBJECTTYPELIST(std::string_view type);
// A property list of every property of the type at its default: FORECOLOUR 0x000000, BACKCOLOUR
// 0xFFFFFF, TYPEOF the type in name case, any other the default of its descriptor.
std::string GETOBJECTDEFAULTS(std::string_view type);
// The type followed by one more than the highest number that a name of the list (one per line)
// has after a run of letters equal to the type in name case; by "1" when there is none.
std::string GETNEXTNAME(std::string_view names, std::string_view type);

// ---- The unit ----------------------------------------------------------------------------
// Start-up: once; checks the GUI library's version (806 pending when wrong), starts SYSTEM and
// binds the four dialogs (from the application's resource file) with their callbacks.
void PROPEDIT_UNITINIT();
// Clean-up: once after a start-up; releases the bindings, then cleans up SYSTEM.
void PROPEDIT_UNITFINAL();
// The unit's started flag (tests reset it to start the unit afresh in a new window session).
extern rt::UnitState unit;

}  // namespace PROPEDIT
