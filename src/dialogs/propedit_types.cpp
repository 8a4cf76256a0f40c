// PROPEDIT's type descriptors: the check of a value, the option list, stepping through options,
// the bounds of a NAME, file-type descriptions and the palette as text.
//
// Descriptors and values are read with the run-time's tokenizer (STRNEXTTOKEN). It gives an
// empty token, without moving, at a character that starts no token (such as ":"), so the readers
// here step over a ":" between two bounds and the "-" between an option's number and its label
// themselves. The routines read the kind differently, and the difference shows at the edges:
//   CHECKVALUE         the first token; INTEGER and NAME then look at the character right after it
//   MAKEOPTIONSSTRING  the first two tokens joined ("ENUM(": blanks before the bracket allowed)
//   GETNEXTVALUE       the first token and the one character after it
// None of them raises an error: conversions that fail give the values written beside them.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/propedit.h"
#include "dialogs/text_scan.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/strings.h"

namespace PROPEDIT {

namespace {

const char* const CLASS = "propedit";

using dialogs::each_line;
using dialogs::first_token;
using dialogs::hex_prefixed;
using dialogs::next_token;
// Positions are 1-based throughout, so the character at position p is text[p - 1].
constexpr auto at = dialogs::char_at;

bool strtoint(std::string_view text, int32_t& value) {
  bool ok = false;
  rt::STRTOINT(text, value, ok);
  return ok;
}

// A colour or flag value: hexadecimal after "0x", else decimal.
bool number_of(std::string_view text, int32_t& value) {
  if (!hex_prefixed(text)) return strtoint(text, value);
  bool ok = false;
  SYSTEM::HEXVAL(text, value, ok);
  return ok;
}

constexpr auto cvti = dialogs::number_value;

// Hexadecimal and decimal spellings both count, which lets option numbers and values be written
// either way.
bool is_number(std::string_view token) { return ISDIGITSTR(token) || ISHEXSTR(token); }

// The length test keeps a lone quote mark from serving as both ends. Callers of inner depend on
// it, because inner cuts two characters without looking at them.
bool quoted(std::string_view token) { return token.size() >= 2 && token.front() == '"' && token.back() == '"'; }
std::string_view inner(std::string_view token) { return token.substr(1, token.size() - 2); }

std::string str(int32_t value) { return SYSTEM::STR(value); }

const std::string NL(SYSTEM::NEWLINE);

// ---- CHECKVALUE by kind ------------------------------------------------------------------

void check_boolean(std::string_view value, std::string& message, std::string& deflt) {
  // Only a whole word passes, with case ignored: "yes" is accepted and "ye" is not. The default is
  // set whether or not the value passes.
  static const char* const words[] = {"T", "TRUE", "Y", "YES", "F", "FALSE", "N", "NO"};
  const std::string v = os::fold(value);
  bool valid = false;
  for (const char* w : words) valid = valid || v == w;
  if (!valid) message = "A True/False value should be used." + NL + "(True, False, Yes, No, T, F, Y, N)" + NL;
  deflt = "False";
}

// `pos` arrives just after the kind. The letters are the token after the parenthesis less its
// first and last character, so CHAR("LCR") gives LCR and the default L. A token shorter than two
// characters leaves both empty.
void check_char(std::string_view descriptor, int32_t pos, std::string_view value, std::string& message,
                std::string& deflt) {
  next_token(descriptor, pos);  // the parenthesis
  const std::string letters_token = next_token(descriptor, pos);
  const std::string letters =
      letters_token.size() >= 2 ? letters_token.substr(1, letters_token.size() - 2) : std::string();
  if (value.size() != 1 || SYSTEM::STRFIND(letters, value) == 0)
    message = "One of the following letters should be used, with lower or upper case as shown." + NL + "(" +
              letters + ")" + NL;
  deflt = letters.substr(0, 1);
}

void check_colour(std::string_view descriptor, std::string_view value, std::string& message, std::string& deflt) {
  int32_t number = 0;
  const bool converted = number_of(value, number);
  // The whole descriptor has to match, so a palette form written with blanks inside the brackets
  // is checked as a plain colour.
  const std::string form = os::fold(descriptor);
  const bool palette_form = form == "COLOUR(0:15)" || form == "COLOR(0:15)";
  const std::string palette_message =
      "One of the following color values should be used." + NL + "(" + COLORSTOHEX(palette()) + ")" + NL;
  if (!converted) {
    message = palette_form ? palette_message
                           : "A color value should be used." + NL + "(0xBBGGRR where BB=blue, GG=green, RR=red byte)" + NL;
  } else if (palette_form) {
    const rt::Value colours = palette();
    bool found = false;
    // Colours are compared as numbers, so the spelling does not matter: 255 and 0xff are the same
    // colour.
    for (const rt::Value& c : colours.as_array().elements) found = found || c.as_int() == number;
    if (!found) message = palette_message;
  }
  deflt = "0x000000";
}

void check_enum(std::string_view descriptor, std::string_view value, std::string& message, std::string& deflt) {
  const std::string options = MAKEOPTIONSSTRING(descriptor);
  const int32_t n = rt::STRLINECOUNT(options);
  int32_t number = 0;
  // Options are numbered from 0, so three of them allow 0 to 2. For ENUM(Left,Right,Top) the value
  // "2-Top" passes on its first token, while "3" and a bare "Top" do not.
  if (!strtoint(first_token(value), number) || number < 0 || number > n - 1)
    message = "One of the following options should be used." + NL + "(" +
              SYSTEM::STRTRIM(SYSTEM::STRCHG(options, NL, " ", 1, SYSTEM::MAXINT, false)) + ")" + NL;
  deflt = "0";
}

// A result of 0 or 1 from DIRCHK is accepted. A value refused at first gets a second try with a
// separator added, unless it is empty or already ends with one.
bool folder_valid(std::string_view value) {
  const int32_t check = SYSTEM::DIRCHK(value);
  if (check == 0 || check == 1) return true;
  if (value.empty() || rt::ends_with_separator(value)) return false;
  const int32_t with_separator = SYSTEM::DIRCHK(rt::with_separator(value));
  return with_separator == 0 || with_separator == 1;
}

void check_folder(std::string_view value, std::string& message, std::string& deflt) {
  // An accepted folder leaves deflt empty, as CHECKVALUE cleared it; the current folder is offered
  // only together with a message.
  if (folder_valid(value)) return;
  message = "A folder name should be used" + NL + "(must be a drive letter and a full directory " +
            "path starting from the root directory)" + NL;
  deflt = rt::CURRENTFOLDER();
}

// The character right after the kind picks the form: "(" with options is a numbered choice, "{" a
// set of flags, "[" a list of numbers. Anything else, including a bare INTEGER, is handled as a
// range. Each of the first three branches returns by itself, so only ranges reach the end.
void check_integer(std::string_view descriptor, int32_t pos, std::string_view value, std::string& message,
                   std::string& deflt) {
  const std::string options = MAKEOPTIONSSTRING(descriptor);
  const int32_t next = at(descriptor, pos);
  // A range such as INTEGER(1:10) also starts with "(", but MAKEOPTIONSSTRING gives nothing for
  // it, and that is what sends it on to the range code below.
  if (next == '(' && !options.empty()) {
    // Numbered choices: the value's number must be one option's number.
    deflt = first_token(options);
    const std::string token = first_token(value);
    bool valid = false;
    each_line(options, [&](std::string_view line) {
      const std::string number = first_token(line);
      // `valid` is assigned afresh for each line, so the walk has to stop at the first match or a
      // later line would overwrite it.
      valid = is_number(number) && is_number(token) && cvti(number) == cvti(token);
      return !valid;
    });
    // Cutting the 7 characters of INTEGER leaves the bracketed choices for the message.
    if (!valid) message = "One of the following options should be used." + NL + std::string(descriptor.substr(7)) + NL;
    return;
  }
  if (next == '{') {
    // Flags: every bit of the value must belong to an option's number.
    int32_t mask = 0;
    each_line(options, [&](std::string_view line) {
      // With options 1, 2 and 4 the mask is 7. The value 5 adds no bit to it and passes; 8 would
      // make it 15 and is refused.
      mask |= rt::int_of_text(first_token(line));
      return true;
    });
    int32_t number = 0;
    if (!number_of(value, number) || (mask | number) != mask) {
      // Cuts the 8 characters of "INTEGER{" and the closing brace. The size test keeps the length
      // from going below zero on a short descriptor.
      const std::string_view inside = descriptor.size() >= 9 ? descriptor.substr(8, descriptor.size() - 9) : "";
      message = "Any number of the following options should be used." + NL + "(" + std::string(inside) + ")" + NL;
    }
    deflt = "0";
    return;
  }
  if (next == '[') {
    // A list of exactly b - a + 1 numbers separated by blanks.
    ++pos;
    const int32_t a = rt::int_of_text(next_token(descriptor, pos));
    ++pos;
    const int32_t b = rt::int_of_text(next_token(descriptor, pos));
    // INTEGER[1:4] asks for 4 numbers.
    const int32_t count = b - a + 1;
    int32_t read = 0, vpos = 1;
    std::string token;
    for (;;) {
      token = next_token(value, vpos);
      if (!ISDIGITSTR(token)) break;
      ++read;
    }
    // An empty token does not prove that the text has ended, since the tokenizer also gives one at
    // a character that starts no token. The character where reading stopped settles it.
    const int32_t stop = at(value, vpos);
    if (!(read == count && token.empty() && (stop == 0 || stop == ' ')))
      message = "A list of numbers should be used." + NL + "(" + str(count) + " numbers total)" + NL;
    // For 4 numbers the length is 7, four zeros with three blanks between them, which leaves no
    // blank at the end.
    deflt = SYSTEM::STRMAKE("0 ", 2 * count - 1);
    return;
  }
  // A range; a bound that cannot be read is open.
  next_token(descriptor, pos);  // the parenthesis
  // Stands for "no lower bound", as MAXINT does for the upper one; a bare INTEGER ends up with
  // both.
  const int32_t open_min = SYSTEM::NEG(SYSTEM::MAXINT);
  int32_t min = 0, max = 0;
  if (!strtoint(next_token(descriptor, pos), min)) min = open_min;
  ++pos;
  if (!strtoint(next_token(descriptor, pos), max)) max = SYSTEM::MAXINT;
  int32_t number = 0;
  if (!strtoint(value, number) || number < min || number > max) {
    message = "A number should be used." + NL;
    // The limits are named only when both bounds are closed.
    if (min > open_min && max < SYSTEM::MAXINT)
      message += "(between " + str(min) + " and " + str(max) + ")";
    else
      message += "(must consist of digits)";
    message += NL;
  }
  // INTEGER(5:10) gives "5" and INTEGER(0:15) gives "0".
  deflt = min > 0 ? str(min) : "0";
}

void check_name(std::string_view descriptor, int32_t pos, std::string_view value, std::string& message,
                std::string& deflt) {
  int32_t min = 1, max = SYSTEM::MAXINT;
  if (at(descriptor, pos) == '(') {
    bool ok = false;
    GETMINMAX(descriptor, min, max, ok);
  }
  // An empty value skips the symbol test and is judged by length alone: the usual minimum of 1
  // refuses it, while NAME(0:8) lets it through. The 64-bit length avoids narrowing the size
  // before the comparison.
  const auto length = static_cast<int64_t>(value.size());
  if ((!value.empty() && !ISSYMBOLSTR(value)) || length < min || length > max) {
    message = "A name should be used." + NL + "(consisting of letters, numbers, or '_'";
    if (min == 1 && max == SYSTEM::MAXINT)
      message += " with a max length of " + str(max);
    else
      message += " with length of " + str(min) + " to " + str(max);
    message += ")" + NL;
  }
  deflt = "Name";
}

void check_string(std::string_view descriptor, int32_t pos, std::string_view value, std::string& message,
                  std::string& deflt) {
  next_token(descriptor, pos);  // the parenthesis
  const std::string t = next_token(descriptor, pos);
  // Digits, or no token at all, mean a limit on the length; a bare STRING has no limit because the
  // conversion fails. This branch leaves the default empty.
  if (t.empty() || ISDIGITSTR(t)) {
    int32_t n = 0;
    if (!strtoint(t, n)) n = SYSTEM::MAXINT;
    if (static_cast<int64_t>(value.size()) > n) {
      message = "A string should be used." + NL + "(consisting of any characters";
      if (n != SYSTEM::MAXINT) message += " with a max length of " + str(n);
      message += ")" + NL;
    }
    return;
  }
  // The quotes are part of the search text, so only a complete option matches: for
  // STRING("Left","Right") the value eft is not found.
  if (rt::STRSEARCH(descriptor, "\"" + std::string(value) + "\"", 1, rt::STR_IGNORECASE) == 0)
    message = "One of the following options should be used." + NL + std::string(descriptor.substr(6)) + NL;
  deflt = t;
}

}  // namespace

// An empty message on return means that the value was accepted, which is also the outcome for a
// kind not listed here. Both results are cleared before the value is read, so `value` must not be
// a view into `message` or `deflt`.
void CHECKVALUE(std::string_view descriptor, std::string_view value, std::string& message, std::string& deflt) {
  rt::Call call(CLASS, "CHECKVALUE");
  message.clear();
  deflt.clear();
  int32_t pos = 1;
  const std::string kind = os::fold(next_token(descriptor, pos));
  if (kind == "BOOLEAN") {
    check_boolean(value, message, deflt);
  } else if (kind == "CHAR") {
    check_char(descriptor, pos, value, message, deflt);
  } else if (kind == "COLOUR" || kind == "COLOR") {
    check_colour(descriptor, value, message, deflt);
  } else if (kind == "CONST" || kind == "FILENAME") {
    // Any text is accepted for these kinds and becomes its own default.
    deflt = value;
  } else if (kind == "ENUM") {
    check_enum(descriptor, value, message, deflt);
  } else if (kind == "FOLDER") {
    check_folder(value, message, deflt);
  } else if (kind == "INTEGER") {
    check_integer(descriptor, pos, value, message, deflt);
  } else if (kind == "NAME") {
    check_name(descriptor, pos, value, message, deflt);
  } else if (kind == "STRING") {
    check_string(descriptor, pos, value, message, deflt);
  }
}

// Gives one option a line, each with its line end, or an empty string when the descriptor offers
// none. CHECKVALUE and GETNEXTVALUE use that empty result to tell ranges and length limits from
// choices.
std::string MAKEOPTIONSSTRING(std::string_view descriptor) {
  rt::Call call(CLASS, "MAKEOPTIONSSTRING");
  int32_t pos = 1;
  std::string form = next_token(descriptor, pos);
  form += next_token(descriptor, pos);
  form = os::fold(form);
  std::string result;
  if (form == "ENUM(") {
    // ENUM(Left,Right) becomes "0-Left" and "1-Right". The closing bracket is no symbol, so it
    // ends the loop.
    for (int32_t i = 0;; ++i) {
      const std::string name = next_token(descriptor, pos);
      if (!ISSYMBOLSTR(name)) break;
      result += str(i) + "-" + name + NL;
      next_token(descriptor, pos);  // the separator
    }
  } else if (form == "INTEGER(" || form == "INTEGER{") {
    for (;;) {
      const std::string number = next_token(descriptor, pos);
      // Stops without moving past the ":", because the range test after the loop looks at this
      // same position.
      if (at(descriptor, pos) == ':' || !is_number(number)) break;
      if (at(descriptor, pos) == '-') ++pos;
      std::string label = next_token(descriptor, pos);
      if (quoted(label)) label = std::string(inner(label));
      // An entry with an empty label, such as 3-"", gives no line.
      if (!number.empty() && !label.empty()) result += number + "-" + label + NL;
      next_token(descriptor, pos);  // the separator
    }
    // A range offers no options.
    if (form == "INTEGER(" && at(descriptor, pos) == ':') result.clear();
  } else if (form == "STRING(") {
    for (;;) {
      const std::string text = next_token(descriptor, pos);
      // STRING(20) ends here at once and so has no options.
      if (!quoted(text)) break;
      result += std::string(inner(text)) + NL;
      next_token(descriptor, pos);  // the separator
    }
    // Stricter than the form test above: the quote must follow "STRING(" directly, so a blank
    // before or after the bracket leaves no options.
    if (os::fold(descriptor.substr(0, 8)) != "STRING(\"") result.clear();
  }
  return result;
}

// Steps from the option that matches the value and returns the whole option line, number included.
// The value comes back unchanged when the descriptor has no options to step through, when it is a
// flag set, or when nothing matches.
std::string GETNEXTVALUE(std::string_view descriptor, std::string_view value, int32_t step) {
  rt::Call call(CLASS, "GETNEXTVALUE");
  int32_t pos = 1;
  std::string form = next_token(descriptor, pos);
  if (pos <= static_cast<int32_t>(descriptor.size())) form += descriptor[static_cast<std::size_t>(pos - 1)];
  form = os::fold(form);
  const std::string options = MAKEOPTIONSSTRING(descriptor);
  const bool prefix_form = form == "ENUM(" || form == "STRING(";
  if (options.empty() || !(prefix_form || form == "INTEGER(")) return std::string(value);

  const std::string wanted = os::fold(value);
  const std::string token = first_token(wanted);
  const int32_t number = is_number(token) ? cvti(token) : 0;
  int32_t match = 0, count = 0;
  each_line(options, [&](std::string_view line) {
    // The walk goes on after a match because the total is needed for wrapping round; `match` keeps
    // the first hit. An empty value matches the first option.
    ++count;
    const std::string upper = os::fold(SYSTEM::STRRTRIMCRLF(line));
    const std::string first = first_token(upper);
    if (match == 0 && (wanted.empty() || (is_number(first) && cvti(first) == number) ||
                       (prefix_form && upper.compare(0, wanted.size(), wanted) == 0)))
      match = count;
    return true;
  });
  if (match == 0) return std::string(value);
  // With 3 options, a step of 1 from the third gives 4 and wraps to 1, and a step of -1 from the
  // first gives 0 and wraps to 3. Larger steps also land on the first or last option, not on a
  // remainder.
  int32_t k = match + step;
  if (k <= 0) k = count;
  if (k > count) k = 1;
  int32_t start = 0, length = 0;
  rt::STRLINEPOS(options, k, start, length);
  // `start` is 1-based and `length` counts the line end, which is left off.
  return options.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length - 1));
}

// Reads NAME(1:8) as 1 and 8. Any symbol will do as the kind, but the bracket must follow it
// directly.
void GETMINMAX(std::string_view descriptor, int32_t& min, int32_t& max, bool& ok) {
  rt::Call call(CLASS, "GETMINMAX");
  min = max = 0;
  ok = false;
  int32_t pos = 1;
  const std::string kind = next_token(descriptor, pos);
  if (ISSYMBOLSTR(kind) && at(descriptor, pos) == '(') {
    next_token(descriptor, pos);  // the parenthesis
    const bool min_ok = strtoint(next_token(descriptor, pos), min);
    ++pos;  // over the ":"
    const bool max_ok = strtoint(next_token(descriptor, pos), max);
    ok = min_ok && max_ok;
  }
  // One bound may have been read before the other failed, so both are reset and a caller never
  // sees half a result.
  if (!ok) min = max = 0;
}

std::string GETFILEDESCRIPTION(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  const std::string upper = os::fold(extension);
  if (upper == "TXT") return "Text Files";
  if (upper == "BMP") return "Bitmap Files";
  if (upper == "ICO") return "Icon Files";
  // Other extensions name themselves: ".cpp" gives "CPP Files".
  return upper + " Files";
}

std::string COLORSTOHEX(const rt::Value& colours) {
  rt::Call call(CLASS, "COLORSTOHEX");
  std::string result;
  if (!colours.is(rt::Kind::Array)) return result;
  const rt::Array& a = colours.as_array();
  // Only a one-dimensional array with bounds 0 to 15 is written out; anything else gives an empty
  // text.
  if (a.dims != 1 || a.lo[0] != 0 || a.hi[0] != 15) return result;
  for (int32_t i = 0; i <= 15; ++i) {
    // A missing element, or one that is no integer, is written as 0, so there are still 16
    // entries.
    const rt::Value* v = a.at(i);
    rt::Str digits;
    rt::STRLOWER(SYSTEM::HEXSTR(v != nullptr && v->is(rt::Kind::Integer) ? v->as_int() : 0, 8, "0"), digits);
    result += "0x" + digits.str();
    if (i < 15) result += ",";
    // Breaks the text after the eighth colour, giving two rows of eight.
    if (i == 7) result += NL;
  }
  return result;
}

rt::Value palette() {
  static const int32_t colours[16] = {
      SYSTEM::COLOR_BLACK,     SYSTEM::COLOR_DARKBLUE,   SYSTEM::COLOR_DARKGREEN,    SYSTEM::COLOR_DARKCYAN,
      SYSTEM::COLOR_DARKRED,   SYSTEM::COLOR_DARKMAGENTA, SYSTEM::COLOR_DARKYELLOW,  SYSTEM::COLOR_DARKGREY,
      SYSTEM::COLOR_LIGHTGREY, SYSTEM::COLOR_LIGHTBLUE,  SYSTEM::COLOR_LIGHTGREEN,   SYSTEM::COLOR_LIGHTCYAN,
      SYSTEM::COLOR_LIGHTRED,  SYSTEM::COLOR_LIGHTMAGENTA, SYSTEM::COLOR_LIGHTYELLOW, SYSTEM::COLOR_WHITE};
  // A new array is built on each call, with the bounds that COLORSTOHEX insists on.
  rt::Value array = rt::Value::array(0, 15, rt::Value::integer(0));
  for (int32_t i = 0; i <= 15; ++i) array.as_array().at(i)->as_int() = colours[i];
  return array;
}

}  // namespace PROPEDIT
