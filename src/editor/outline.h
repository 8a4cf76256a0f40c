// The source outline: the routines of a class source, one line each, with their line spans.
//
// Layer: editor, on the string built-ins and the load and save engine. Everything that needs to
// know where a routine of a class source stands works from this outline: whether a class is a
// program's main class, the routine editing of SYMBOLS, the Go to Function list, the program
// model and the dialog editor.
//
// The scanner reads a source line by line and looks only at the first four tokens of each line
// (STRNEXTTOKEN); it keeps no state of comments or strings between lines. Per line, the first
// row that matches decides (t1..t4 lower-cased):
//   "function" NAME | public/private/callback "function" NAME |
//   public/private "callback" "function" NAME                  a routine header
//   public/private const/type | (outside a routine) const/type | "end" "class"
//                                                              a class-level declaration
//   (inside a routine) "case" X_EVENT "=>"                     an event branch
//   "end" "function"                                           the end of the routine
// A routine runs from its header to the line before the next header or declaration, or to the
// last line; it is closed when an end line was seen after its header. An event branch gives the
// entry ROUTINE.X_EVENT with its line and 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Sets `outline` to the outline of the source. The low four bits of `flags` give the source
// kind: 0 the text itself, FILE_TEXT (1) a file name, any other an empty outline. The bits above
// choose what each line holds (FUNCLIST_PARENS, _LINES, _DOTTED, _PLAIN, _INDENT of SYSTEM):
//   [three blanks] NAME ["()"] [" " first " " last] LF
// Entries with a dot are listed only with FUNCLIST_DOTTED, routines not closed by an end line
// only with FUNCLIST_PLAIN. A file that cannot be read gives an empty outline; its error stays
// pending, except 804 and 618 raised by the reading itself, which are cleared.
void GETFUNCTIONLIST(std::string_view source, int32_t flags, std::string& outline);
std::string GETFUNCTIONLIST(std::string_view source, int32_t flags);

// Appends one outline line for the entry when the filter above lets it pass.
void ADDFUNCTIONLINE(int32_t flags, bool closed, std::string_view name, int32_t first, int32_t last,
                     std::string& outline);

// True when the class source (kind 0: the text, FILE_TEXT: a file name) defines a routine named
// main in any letter case, closed or not. An unreadable file is no main class.
void ISMAINCLASS(std::string_view source, int32_t kind, bool& result);
bool ISMAINCLASS(std::string_view source, int32_t kind);

}  // namespace rt
