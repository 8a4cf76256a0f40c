// SYSTEM's conversions between values and texts.
#include "library/system_convert.h"

#include <algorithm>
#include <vector>

#include "library/system_constants.h"
#include "datafiles/value_text.h"
#include "datafiles/xbase_files.h"
#include "library/system_values.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/number_text.h"
#include "runtime/strings.h"

namespace SYSTEM {

namespace {

constexpr const char* CLASS = "SYSTEM";
constexpr int32_t STR_WIDTH_MAX = 100;
constexpr int32_t REAL_WIDTH_MIN = 10;

// The text padded with `fill` to |width| characters: on the left for a positive width, on the
// right for a negative one. A width beyond the longest text the run-time hands out leaves 804
// and pads to that length.
std::string pad(std::string text, int32_t width, char fill = ' ') {
  // Widened to 64 bits before the sign is dropped, because the negation of the smallest int32_t
  // does not fit in 32 bits.
  int64_t want = width < 0 ? -int64_t{width} : int64_t{width};
  if (want > rt::MAX_TEXT) {
    rt::raise(rt::ERR_BLOCK_TOO_LARGE);
    want = rt::MAX_TEXT;
  }
  // A text already long enough leaves here uncut, which also keeps the subtraction below from
  // wrapping. Width 0 ends here too, so past this point the width is either positive or negative.
  if (static_cast<int64_t>(text.size()) >= want) return text;
  std::size_t n = static_cast<std::size_t>(want) - text.size();
  if (width > 0) return std::string(n, fill) + text;
  return text.append(n, fill);
}

int32_t clamp_str_width(int32_t width) { return std::clamp(width, -STR_WIDTH_MAX, STR_WIDTH_MAX); }

// The sign survives both limits, so the side that gets the blanks does not change: 3 becomes 10,
// -3 becomes -10 and 250 becomes 100. Width 0 counts as positive and becomes 10.
int32_t real_width(int32_t width) {
  width = clamp_str_width(width);
  if (width >= 0 && width < REAL_WIDTH_MIN) return REAL_WIDTH_MIN;
  if (width < 0 && width > -REAL_WIDTH_MIN) return -REAL_WIDTH_MIN;
  return width;
}

std::string escaped(std::string_view text) {
  rt::Str out;
  rt::STRESCAPE(text, out);
  return out.take();
}

// The writer flags for the text form of a container value.
int32_t value_text_flags(const rt::Value& value) {
  // This range test depends on the order of the enumerators in rt::Kind. A kind inserted between
  // Boolean and Real would count as scalar and change the flags chosen below.
  auto scalar = [](const rt::Value& v) { return v.kind() >= rt::Kind::Boolean && v.kind() <= rt::Kind::Real; };
  switch (value.kind()) {
    case rt::Kind::Record: {
      // One component that is not an Enum settles the answer. A record without components passes
      // the loop and gets the same flags as one made only of Enums.
      for (const rt::Value& c : value.as_record().components)
        if (!c.is(rt::Kind::Enum)) return 0;
      return 0xC0000;
    }
    case rt::Kind::Array:
      // The choice looks at the array's single `element` value and not at its `elements`, so an
      // array that holds nothing is decided the same way as a filled one.
      return scalar(value.as_array().element) ? 0 : 256;
    case rt::Kind::List:
      return scalar(value.as_list().element) ? 0 : 256;
    case rt::Kind::Table:
      return 256;
    default:  // union, set
      return 0;
  }
}

// The number a text reader finds in the text; 0 and `error` when it finds none.
template <class T>
T read_number(std::string_view text, void (*reader)(std::string_view, T&, bool&), int32_t error) {
  T value{};
  bool ok = false;
  reader(text, value, ok);
  // A value that the reader stored before failing is dropped: the failure path returns a fresh
  // T{}. It needs its own return because rt::raise comes back to the caller.
  if (ok) return value;
  rt::raise(error);
  return T{};
}

// The prefix must stand at the very start. For CVTI a text with a blank before "0x" is therefore
// not hexadecimal, while HEXVAL skips the blanks itself before asking.
bool hex_prefix(std::string_view text) { return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

std::string hex_text(int32_t value, int32_t width, std::string_view fill) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  // Unsigned, so that the shifts bring in zeros from the left and a negative number ends after its
  // eight digits.
  uint32_t u = static_cast<uint32_t>(value);
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, u >>= 4) text[static_cast<std::size_t>(i)] = DIGITS[u & 15];
  // Removes the leading zeros but never the last digit. 255 is "000000FF" here, the first other
  // digit is at 6, and "FF" remains. For 0 the search finds nothing and returns npos, which the
  // minimum turns into 7, leaving "0".
  text.erase(0, std::min(text.find_first_not_of('0'), std::size_t{7}));
  // The width goes to pad as it is, without STR's limit of 100.
  return pad(std::move(text), width, fill.empty() ? ' ' : fill[0]);
}

// ---- Xbase fields ------------------------------------------------------------------------

constexpr int32_t FIELD_LENGTH_MAX = 32767;
constexpr int32_t ERR_ARRAY_FIXED = 612;
constexpr int32_t ERR_ARRAY_DIMENSION = 613;

rt::Value tchar(unsigned char code) { return rt::Value::enumeration(code, 256); }

// Makes the field's bounds 1..n afresh; false (and the error) when that cannot be done.
bool redimension(rt::Value& array, int32_t n) {
  // Tested before the length, so a field with fixed bounds reports only 612 and keeps its contents
  // even when n is also out of range. A value that is not an array yet passes and is replaced by
  // one below.
  if (array.is(rt::Kind::Array) && !array.as_array().growable) {
    rt::raise(ERR_ARRAY_FIXED);
    return false;
  }
  bool fits = n >= 1 && n <= FIELD_LENGTH_MAX;
  if (!fits) rt::raise(rt::ERR_ARRAY_BOUNDS);
  // Replaces the old contents in both cases: a refused length leaves bounds 1..0. Every new
  // element starts as code 0, which TDATE relies on for texts shorter than eight characters.
  array = rt::Value::array(1, fits ? n : 0, tchar(0), true);
  return fits;
}

// The value must already be an array, so callers run redimension first. Copying stops at the
// shorter side: surplus characters are dropped and surplus elements keep their code.
void fill_field(rt::Value& array, std::string_view codes) {
  std::vector<rt::Value>& elements = array.as_array().elements;
  for (std::size_t i = 0; i < elements.size() && i < codes.size(); ++i)
    elements[i] = tchar(static_cast<unsigned char>(codes[i]));
}

// The field's characters, elements 1 .. upper bound; false with 613 for more than one dimension.
bool field_text(const rt::Value& array, std::string& text) {
  text.clear();
  // A value that is not an array reads as an empty field without an error here. CVTB then reports
  // 981 for it, while STR gives the empty text.
  if (!array.is(rt::Kind::Array)) return true;
  const rt::Array& a = array.as_array();
  if (a.dims != 1) {
    rt::raise(ERR_ARRAY_DIMENSION);
    return false;
  }
  // Each index adds exactly one character, even where no element is found, so the length of the
  // text equals the upper bound. CVTB depends on this when it checks for a single element.
  for (int32_t i = 1; i <= a.hi[0]; ++i) {
    const rt::Value* e = a.at(i);
    int32_t code = e == nullptr ? 0 : e->is(rt::Kind::Enum) ? e->as_enum() : e->is(rt::Kind::Integer) ? e->as_int() : 0;
    // A code outside 0 .. 255 becomes 0; it is not reduced to its low 8 bits as in CHR.
    text.push_back(static_cast<char>(code >= 0 && code <= 255 ? code : 0));
  }
  return true;
}

}  // namespace

// ---- Xbase field encoders ------------------------------------------------------------------

void TCHARS(std::string_view text, int32_t n, Tchars& field) {
  rt::Call call(CLASS, "TCHARS");
  if (!redimension(field.array, n)) return;
  // redimension has accepted n, so it is at least 1 and the cast cannot wrap. "AB" with n = 4 is
  // cut to nothing shorter and then filled to "AB" and two blanks.
  std::string codes(text.substr(0, static_cast<std::size_t>(n)));
  codes.resize(static_cast<std::size_t>(n), ' ');
  fill_field(field.array, codes);
}

void TDATE(std::string_view text, Tdate& field) {
  rt::Call call(CLASS, "TDATE");
  if (!redimension(field.array, 8)) return;
  fill_field(field.array, text.substr(0, 8));  // positions beyond the text keep code 0
}

void TLOGICAL(bool flag, Tlogical& field) {
  rt::Call call(CLASS, "TLOGICAL");
  if (!redimension(field.array, 1)) return;
  fill_field(field.array, flag ? "T" : "F");
}

void TNUMERIC(int32_t value, int32_t width, int32_t decimals, Tnumeric& field) {
  rt::Call call(CLASS, "TNUMERIC");
  if (!redimension(field.array, width)) return;
  // Only the first `width` characters are kept, so more zeros than that are never needed.
  std::string text = rt::xbase_decimal_text(int64_t{value} * rt::FIXED_ONE, std::min(decimals, width));
  fill_field(field.array, pad(std::move(text), width));
}

// ---- STR -----------------------------------------------------------------------------------

std::string STR(bool value) { return STR(value, 1); }
std::string STR(bool value, int32_t width) {
  rt::Call call(CLASS, "STR");
  return pad(value ? "True" : "False", clamp_str_width(width));
}

std::string STR(rt::EnumValue value) { return STR(value, 1); }
std::string STR(rt::EnumValue value, int32_t width) {
  rt::Call call(CLASS, "STR");
  return pad(std::to_string(value.value), clamp_str_width(width));
}

std::string STR(int32_t value) { return STR(value, 1); }
std::string STR(int32_t value, int32_t width) {
  rt::Call call(CLASS, "STR");
  return pad(std::to_string(value), clamp_str_width(width));
}

std::string STR(rt::Fixed value) { return STR(value, 1); }
std::string STR(rt::Fixed value, int32_t width) {
  rt::Call call(CLASS, "STR");
  return pad(rt::fixed_text(value.raw), clamp_str_width(width));
}

std::string STR(double value) { return STR(value, REAL_WIDTH_MIN); }
std::string STR(double value, int32_t width) {
  rt::Call call(CLASS, "STR");
  return pad(rt::real_text(value), real_width(width));
}

std::string STR(std::string_view text) {
  rt::Call call(CLASS, "STR");
  return escaped(text);
}
std::string STR(std::string_view text, int32_t width) {
  rt::Call call(CLASS, "STR");
  // Escaping comes first, so the width counts the escaped characters. An "a" followed by a TAB is
  // three characters long, and width 5 adds two blanks.
  return pad(escaped(text), clamp_str_width(width));
}
// Without this overload a literal would choose STR(bool), because pointer to bool is a standard
// conversion and ranks above the one to string_view. The pointer must not be null.
std::string STR(const char* text) { return STR(std::string_view(text)); }
std::string STR(const char* text, int32_t width) { return STR(std::string_view(text), width); }

std::string STR(const rt::Value& value) {
  rt::Call call(CLASS, "STR");
  switch (value.kind()) {
    case rt::Kind::String:
      return escaped(value.as_str());
    case rt::Kind::Record:
    case rt::Kind::Union:
    case rt::Kind::Set:
    case rt::Kind::Array:
    case rt::Kind::List:
    case rt::Kind::Table:
      return rt::VALUETOSTRING(value, value_text_flags(value));
    // Numbers, logicals and Enums held in an rt::Value end here too; their text comes from the
    // overloads that take the plain type.
    default:
      rt::raise(rt::ERR_UNIDENTIFIABLE);
      return {};
  }
}

std::string STR(const rt::Value& value, int32_t width) {
  if (value.is(rt::Kind::String)) return STR(std::string_view(value.as_str()), width);
  return STR(value);
}

template <char Letter>
std::string STR(const XbaseField<Letter>& field) {
  rt::Call call(CLASS, "STR");
  std::string text;
  // The result can be ignored because field_text clears the text before it can fail, so a field
  // with several dimensions gives the empty text with 613 pending.
  field_text(field.array, text);
  return text;
}
// The template body is visible only in this source file, so a further field letter needs its own
// line here before other files can link against it.
template std::string STR(const Tchars&);
template std::string STR(const Tdate&);
template std::string STR(const Tlogical&);
template std::string STR(const Tnumeric&);

// ---- CVTB, CVTF, CVTI, CVTR --------------------------------------------------------------

bool CVTB(int32_t value) { return value != 0; }
bool CVTB(rt::Fixed value) { return value.raw != 0; }
// Two comparisons in place of != 0, which would be true for NaN.
bool CVTB(double value) { return value < 0 || value > 0; }

bool CVTB(std::string_view text) {
  rt::Call call(CLASS, "CVTB");
  rt::Str upper;
  rt::STRUPPER(text, upper);
  for (std::string_view yes : {"Y", "YES", "T", "TRUE", "1"})
    if (upper == yes) return true;
  for (std::string_view no : {"N", "NO", "F", "FALSE", "0"})
    if (upper == no) return false;
  rt::raise(ERR_BOOLEAN_CONVERSION);
  return false;
}

bool CVTB(const Tlogical& field) {
  rt::Call call(CLASS, "CVTB");
  std::string text;
  if (!field_text(field.array, text)) return false;
  if (text.size() == 1 && rt::xbase_logical_true(text[0])) return true;
  // The size test comes first so that an empty field never reaches text[0]. "N" and a failure both
  // return false; only the pending error tells them apart.
  if (text.size() != 1 || std::string_view("NFnf").find(text[0]) == std::string_view::npos)
    rt::raise(ERR_BOOLEAN_CONVERSION);
  return false;
}

rt::Fixed CVTF(int32_t value) { return rt::Fixed::of(value); }
rt::Fixed CVTF(rt::Fixed value) { return value; }

rt::Fixed CVTF(std::string_view text) {
  rt::Call call(CLASS, "CVTF");
  // The reader delivers the raw scaled number, so it goes into Fixed without another
  // multiplication: "1.5" is raw 15000.
  return rt::Fixed{read_number<int64_t>(text, rt::STRTOFIXED, rt::ERR_FIXED_CONVERSION)};
}

rt::Fixed CVTF(const Tnumeric& field) {
  std::string text;
  // When the field cannot be read, the zero is returned without trying a conversion, so 984 is not
  // raised on top of 613.
  return field_text(field.array, text) ? CVTF(text) : rt::Fixed{};
}

int32_t CVTI(int32_t value) { return value; }

int32_t CVTI(std::string_view text) {
  rt::Call call(CLASS, "CVTI");
  // HEXVAL's success flag is lost on this path: "0x" gives 0, and "0x123456789" gives the low 32
  // bits, hexadecimal 23456789.
  if (hex_prefix(text)) return HEXVAL(text);
  return read_number<int32_t>(text, rt::STRTOINT, rt::ERR_INTEGER_CONVERSION);
}

int32_t CVTI(const Tnumeric& field) {
  rt::Call call(CLASS, "CVTI");
  std::string text;  // decimal digits only: no hexadecimal prefix here
  return field_text(field.array, text) ? read_number<int32_t>(text, rt::STRTOINT, rt::ERR_INTEGER_CONVERSION) : 0;
}

double CVTR(int32_t value) { return value; }
double CVTR(rt::Fixed value) {
  // Where long double is wider than double, raw values above 2^53 enter the division without being
  // rounded first.
  return static_cast<double>(static_cast<long double>(value.raw) / static_cast<long double>(rt::FIXED_ONE));
}
double CVTR(double value) { return value; }

double CVTR(std::string_view text) {
  rt::Call call(CLASS, "CVTR");
  return read_number<double>(text, rt::STRTOREAL, rt::ERR_REAL_CONVERSION);
}

double CVTR(const Tnumeric& field) {
  std::string text;
  return field_text(field.array, text) ? CVTR(text) : 0.0;
}

// ---- CVTS ----------------------------------------------------------------------------------

std::string CVTS(std::span<const char> buffer, std::string_view encoding) {
  rt::Call call(CLASS, "CVTS");
  std::string text;
  if (encoding == "ASCII") {
    std::size_t n = std::min(buffer.size(), static_cast<std::size_t>(CVTS_MAXLEN));
    for (std::size_t i = 0; i < n && buffer[i] != 0; ++i) text.push_back(buffer[i]);
  } else if (encoding == "WCHAR") {
    // Halving the size ignores an odd last byte and keeps index 2 * i + 1 inside the buffer: 5
    // bytes hold at most 2 characters.
    std::size_t n = std::min(buffer.size() / 2, static_cast<std::size_t>(CVTS_MAXLEN / 2));
    // Only a pair of zero bytes ends the text. A character such as 0x0100 has a zero low byte but
    // is kept, and adds a character with code 0.
    for (std::size_t i = 0; i < n && (buffer[2 * i] != 0 || buffer[2 * i + 1] != 0); ++i) text.push_back(buffer[2 * i]);
  }
  return text;
}

// ---- Hexadecimal ---------------------------------------------------------------------------

std::string HEXSTR(int32_t value) { return HEXSTR(value, 1, {}); }
std::string HEXSTR(int32_t value, int32_t width) { return HEXSTR(value, width, {}); }
std::string HEXSTR(int32_t value, int32_t width, std::string_view fill) {
  rt::Call call(CLASS, "HEXSTR");
  return hex_text(value, width, fill);
}
// Rounding down matters for negative fractions: -0.5 becomes -1 and prints as FFFFFFFF.
std::string HEXSTR(rt::Fixed value) { return HEXSTR(floor_to_int(value), 1, {}); }
std::string HEXSTR(rt::Fixed value, int32_t width) { return HEXSTR(floor_to_int(value), width, {}); }
std::string HEXSTR(rt::Fixed value, int32_t width, std::string_view fill) {
  return HEXSTR(floor_to_int(value), width, fill);
}
std::string HEXSTR(double value) { return HEXSTR(floor_to_int(value), 1, {}); }
std::string HEXSTR(double value, int32_t width) { return HEXSTR(floor_to_int(value), width, {}); }
std::string HEXSTR(double value, int32_t width, std::string_view fill) {
  return HEXSTR(floor_to_int(value), width, fill);
}

void HEXVAL(std::string_view text, int32_t& value, bool& ok) {
  rt::Call call(CLASS, "HEXVAL");
  // Both results are set before the first return, so a caller's earlier values never survive a
  // failure.
  value = 0;
  ok = false;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (hex_prefix(text.substr(i))) i += 2;
  if (i >= n || os::hex_digit(text[i]) < 0) return;
  // Set before the zeros are skipped, so that "0" or "000" succeeds although no digit is left for
  // the loop below.
  ok = true;
  while (i < n && text[i] == '0') ++i;
  uint32_t v = 0;
  int digits = 0;
  // Counts only digits after the leading zeros, so zeros in front never cause an overflow. The
  // unsigned arithmetic wraps, which keeps the last eight digits; "FFFFFFFF" is exactly eight and
  // gives -1.
  for (; i < n && os::hex_digit(text[i]) >= 0; ++i, ++digits) v = v * 16 + static_cast<uint32_t>(os::hex_digit(text[i]));
  if (digits > 8) ok = false;
  value = static_cast<int32_t>(v);
  while (i < n && text[i] == ' ') ++i;
  // Unlike too many digits, a stray character also discards the number: "12G" and "12 3" both give
  // 0.
  if (i < n) {
    ok = false;
    value = 0;
  }
}

// A result of 0 can mean zero or a failure; the overload with `ok` separates them.
int32_t HEXVAL(std::string_view text) {
  int32_t value = 0;
  bool ok = false;
  HEXVAL(text, value, ok);
  return value;
}

// ---- Characters ----------------------------------------------------------------------------

std::string CHR(int32_t code) { return std::string(1, static_cast<char>(code & 0xFF)); }
// The cast to unsigned char keeps codes above 127 positive where char is signed, so ORD(CHR(200))
// is 200.
int32_t ORD(std::string_view text) { return text.empty() ? 0 : static_cast<unsigned char>(text[0]); }

}  // namespace SYSTEM
