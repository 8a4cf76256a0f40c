// The class CODEWIZ: the code template engine. Every piece of source text the environment
// generates (classes, dialogs, window routines, a data source's class and table) is made from a
// template kept as a section of a settings file, so that a user can change what is generated
// without rebuilding the environment.
//
// Layer: editor, on PROFSTR (the template store), SYSTEM (strings and paths), the string
// built-ins and the product tokens of the shell (shell/product_tokens.h). The engine keeps no
// state: every call reads the store afresh and works on the texts it is given.
//
// A caller uses it in this order:
//   LOADTEMPLATE        section lines, "#FOR" loops expanded, product tokens replaced;
//   TEMPLATETOPROPLIST  the placeholders as parallel names / types / values lists;
//   (the caller fills the values by name, or a person edits them);
//   UPDATETEMPLATE      values put in, text functions applied, comment and conditional lines
//                       resolved, continuation lines joined, line ends made CR LF on request.
//
// Template syntax, in the order it is processed:
//   #FOR %v%=a TO b ... #NEXT          loop (when loading; loops do not nest)
//   %PRODUCT_NAME% and its siblings    product token (when loading)
//   $Name$  $Name=TYPE$                placeholder (type: a property-editor descriptor)
//   #UCASE( #LCASE( #FILEGETFNAME( #FILEGETEXT( #STRESCAPE(   text function, up to ")"
//   #EVAL(                             whole-number arithmetic, left to right (layout values)
//   #// ...                            comment line
//   #IF a = b [#AND|#OR c <> d ...]  #ELSE  #END    conditional lines
//   a line ending in "\"               joined with the next line
// Line marks are recognised at the start of a line after leading blanks, letters in any case,
// by their first characters only.
//
// Texts are multi-line texts: lines end with one LF; a last stretch without LF still counts as a
// line here, so that no caller's last line is lost. The out arguments are always assigned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "shell/product_tokens.h"

namespace CODEWIZ {

// A loaded template that reaches this many characters is refused as an overflow.
inline constexpr int32_t TEMPLATE_MAX = 65535;
// Placeholder names and types are held in at most this many characters; longer ones are cut.
inline constexpr int32_t PLACEHOLDER_MAX = 1024;
// The type of a placeholder written without one.
inline constexpr std::string_view DEFAULT_TYPE = "STRING";

// ---- Loading -------------------------------------------------------------------------------
// The template of the settings file's section: its values one per line (";" lines skipped, one
// pair of enclosing double quotes removed, up to the first empty line), loops expanded and the
// product tokens replaced; an empty error. On failure an empty text and the error: no section
// name, a section that gave no line, or a text that reached TEMPLATE_MAX characters. Expanding
// stops at that limit, so a loop with a huge bound costs no more than the limit.
void LOADTEMPLATE(std::string_view file, std::string_view section, std::string& text, std::string& error);
// A loop line "#FOR %name%=from TO to" and its line feed: the variable "%name%" and the two
// bounds (STRTOINT: a bound that is no number reads 0; the word between them is not checked).
// A line that does not end right after the upper bound and optional blanks gives an empty
// variable and -1, -1.
void PARSEFORLOOP(std::string_view line, std::string& variable, int32_t& from, int32_t& to);

// ---- Placeholders and instantiation --------------------------------------------------------
// The placeholders of the text in order of first appearance, each name once (compared without
// regard to case; the first one's type counts): names and types one per line, and as many
// empty value lines. "$" opens a placeholder up to the next "$" or the end of the text; every
// "=" in it switches from the name to the type and is dropped; both are trimmed of blanks.
void TEMPLATETOPROPLIST(std::string_view text, std::string& names, std::string& types, std::string& values);
// The finished text, in five passes: each name's value (line i of the values, trimmed) put in for
// "$name$" and "$name=type$" in any letter case; the text functions, one kind after the other;
// comment lines dropped and conditional lines resolved; lines ending in "\" joined with the next;
// with `crlf` every line ended by CR LF.
void UPDATETEMPLATE(std::string_view names, std::string_view types, std::string_view values,
                    std::string_view template_text, bool crlf, std::string& text);
// One comparison "left op right" read with the tokenizer from the 1-based position, which is left
// after the right operand. Operands in double quotes are compared without them. "=" and "<>"
// compare exactly; "IN" (any case) is true when the left operand occurs, any case, in
// "," + right + ","; an empty left operand is never found. Any other operator gives false.
void PARSERELEXP(std::string_view line, int32_t& position, bool& result);
// The text of a routine from a template: the placeholder "Name" set to the name, the template
// instantiated with CR LF line ends, and lines 2 to 4 indented by as many blanks as the name has
// characters, so that a header's continuation lines line up after the name.
void FUNCTIONFROMTEMPLATE(std::string_view name, std::string_view template_text, std::string& text);

// ---- Trying templates ----------------------------------------------------------------------
// Asks for a settings file when `file` is empty (file-open dialog, "*.ini"), then, when the
// section is empty, lets the user choose one of the file's "Template." sections. A missing or
// empty file and a file without templates are reported in a box.
void OPENTEMPLATEDIALOG(std::string_view caption, std::string& file, std::string& section);
// Chooses a template as OPENTEMPLATEDIALOG does, loads it (an error is shown in a box), lets
// the user fill its placeholders and shows the instantiated lines in a list box.
void TESTTEMPLATE(std::string_view file, std::string_view section, std::string_view caption);

// ---- The unit ------------------------------------------------------------------------------
// Every routine of the unit runs under this handler. Error 615 (a text cut to its fixed size) is
// cleared silently and the routine goes on with the cut text; any other error goes to the
// standard handler (901 to 992 may be continued, a failed read (651) is shown and the work goes
// on, anything else ends the program).
void CODEWIZ_ERRORHANDLER(int32_t number);
// Start-up: once; the GUI library's version check, then SYSTEM, PROFSTR and PRODUCT.
void CODEWIZ_UNITINIT();
// Clean-up: once after a start-up; the same units in the same order.
void CODEWIZ_UNITFINAL();
extern rt::UnitState unit;

}  // namespace CODEWIZ
