/*
 * Works out a type description for a data file by looking at its contents. describe_data_file
 * picks a reader from the first four bytes: XML, Xbase, delimited text or index file. The Xbase
 * and delimited readers build one line per column, which record_text and then table_text wrap and
 * indent. Columns of undecided type stay "Any" while rows are merged and become bounded strings
 * only at the end, through TYPETEXTANYTOSTRING. DESCRIBEDATAFILE is the entry for Value arguments.
 */
#include "datafiles/data_describe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "datafiles/index_file.h"
#include "datafiles/inference.h"
#include "datafiles/load_save.h"
#include "datafiles/text_chars.h"
#include "datafiles/typetext.h"
#include "datafiles/xbase_header.h"
#include "datafiles/xml_reader.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/path.h"
#include "runtime/strings.h"

namespace rt {

namespace {

// 1104 is hex 450, so such a file begins with the bytes 00 00 04 50. The leading zero keeps it out
// of the XML, Xbase and delimited branches, which are tested earlier.
constexpr uint32_t INDEX_STAMP = 1104;  // the first four bytes of an index file, most significant first

// The size counts a terminator as in a character buffer, so a size of 1024 keeps at most 1023
// characters. A size below 1 means no limit.
void cut(std::string& text, int32_t size) {
  if (size >= 1 && text.size() > static_cast<std::size_t>(size - 1)) text.resize(static_cast<std::size_t>(size - 1));
}

// The file's base name with every character that cannot stand in an identifier made "_".
std::string identifier_of(std::string_view name) {
  std::string base = split_path(name).base;
  // Works in place on the characters, so the length of base stays the same.
  CSTRTOIDENT(base.data());
  return base;
}

// The name of column n in a type-description text, from a candidate of printable characters
// without double quotes (see data_describe.h).
std::string column_name(std::string_view candidate, int32_t n) {
  const std::size_t first = candidate.find_first_not_of(' ');
  // A blank or empty candidate gets a name made from the column number instead.
  if (first == std::string_view::npos) return FIELDNAMEOF(std::nullopt, n);
  candidate = candidate.substr(first, candidate.find_last_not_of(' ') - first + 1);
  // Anything that is not a plain identifier, dots allowed, is put in double quotes, and so is a
  // name that is_end_name recognizes. The candidate must hold no quotes of its own, as nothing is
  // escaped here.
  const bool plain = (chars::is_letter(candidate[0]) || candidate[0] == '_') &&
                     std::all_of(candidate.begin(), candidate.end(), [](char c) { return chars::is_ident(c) || c == '.'; }) &&
                     !is_end_name(candidate);
  return plain ? std::string(candidate) : "\"" + std::string(candidate) + "\"";
}

// Whether a byte can stand in a column name: the printable characters and the bytes 128-255 of
// UTF-8 letters; control characters cannot.
bool is_name_byte(char c) {
  // Where char is signed, bytes from 128 up are negative and would fail the comparison with 32
  // without this cast.
  const auto u = static_cast<unsigned char>(c);
  return (u >= 32 && u != 127);
}

// A name read from a file made a candidate: control characters and double quotes dropped.
std::string printable_without_quotes(std::string_view raw) {
  std::string out;
  for (char c : raw)
    if (is_name_byte(c) && c != '"') out += c;
  return out;
}

// The record text of a structure: "T<identifier> : record", its lines one TAB deeper,
// "end record".
std::string record_text(std::string_view name, std::string structure) {
  // Only the field lines are indented here. When table_text indents the whole record again, the
  // fields end up two levels deep and the record lines one.
  TYPETEXTINDENT(1, structure);
  std::string text = "T" + identifier_of(name) + " : record\n" + structure + "end record\n";
  cut(text, TYPE_TEXT_BUFFER);
  return text;
}

// The table wrapping of a record text.
std::string table_text(std::string_view name, std::string record) {
  TYPETEXTINDENT(1, record);
  std::string text = identifier_of(name) + " : table\n" + record + "end table\n";
  cut(text, TYPE_TEXT_BUFFER);
  return text;
}

// The parts of a line split at the delimiter.
std::vector<std::string_view> split(std::string_view line, char delimiter) {
  // The parts are views into the line, so the caller must keep it in a named variable while using
  // them. There is always at least one part: "a,,b" gives "a", "" and "b", and an empty line gives
  // one empty part.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(delimiter, start);
    parts.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// A header line's column: the run of name bytes at the start of its part, its double quotes
// removed.
std::string header_candidate(std::string_view part) {
  std::size_t n = 0;
  while (n < part.size() && is_name_byte(part[n])) ++n;
  return printable_without_quotes(part.substr(0, n));
}

// A file counts as delimited text only if all of its first four bytes pass this test.
bool is_delimited_byte(unsigned char b) {
  return b == '\t' || b == ' ' || b == '"' || b == ',' || b == '-' || b == '.' || chars::is_digit(static_cast<char>(b)) ||
         chars::is_letter(static_cast<char>(b));
}

std::string hex_bytes(const unsigned char* b) {
  // Four pairs of digits and three spaces make 11 characters, which fit with the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
  return text;
}

// Reads and checks an Xbase header without leaving a new pending error.
bool read_xbase_header(std::string_view name, XbaseFieldTable& table, std::string& message) {
  // An error that was pending before the call must survive it, so the pending error is cleared
  // only when there was none at the start. The caller learns of a failure from the result and the
  // message.
  const bool was_pending = pending() != 0;
  const bool ok = XBASEREADHEADER(name, table, &message);
  if (!was_pending) clear();
  return ok;
}

}  // namespace

void TYPETEXTANYTOSTRING(std::string& text) {
  TypeBounds bounds = NO_BOUNDS;
  // Every "Any" line is rewritten as a string with this bound.
  bounds[0] = 1024;
  // One pass, line by line, with what TYPETEXTPARSELINE and TYPETEXTSETLINE would give line
  // after line: the lines done are in `done`, the current one and those after it in `rest`. A
  // line is read within the text's first 8192 characters; a line replaced keeps its indentation
  // and the text is then cut to 8192 characters.
  const std::string source = std::move(text);
  // rest is a view into source, which therefore has to stay unchanged until the last append; the
  // result is collected separately in done.
  std::string_view rest = source;
  std::string done;
  done.reserve(std::min<std::size_t>(source.size() + source.size() / 2, TYPE_TEXT_MAX));
  const auto room = static_cast<std::size_t>(TYPE_TEXT_MAX);
  while (!rest.empty() && done.size() < room) {
    // For a last line without a line break, find gives npos and the minimum falls back to the last
    // index, so length covers all that is left. With a break at index 7, length is 8 and includes
    // it.
    const std::size_t length = std::min(rest.find('\n'), rest.size() - 1) + 1;
    const TypeLine line = TYPETEXTPARSELINE(rest.substr(0, std::min(length, room - done.size())), 1);
    // Lines that carry no name or another type are copied unchanged.
    if (line.name.empty() || STRCOMPARE(line.type, "Any", 1) != 0) {
      done.append(rest.substr(0, length));
      rest.remove_prefix(length);
      continue;
    }
    done.append(rest.substr(0, std::min(rest.find_first_not_of(" \t"), length)));
    TYPETEXTAPPENDLINE(done, TYPE_TEXT_BUFFER, line.name, "string", bounds);
    rest.remove_prefix(length);
    // A replacement can be longer than the line it replaces, so the rest is shortened until done
    // and rest together fit the limit. A text with no "Any" line never gets here and keeps its
    // full length.
    rest = rest.substr(0, room - std::min(room, done.size()));
  }
  done.append(rest);
  text = std::move(done);
}

void APPENDLINEPOSITION(std::string& message, int32_t size, int32_t line, int32_t position) {
  if (line == 0) return;
  message += " (Line " + std::to_string(line) + ", Position " + std::to_string(position) + ")";
  // The cut comes after the addition, so in a long message it is the place that gets shortened.
  cut(message, size);
}

void STRIPOUTERDELIMITERS(std::string& text, int32_t delimiter) {
  // Only control characters from 1 to 26 are stripped: TAB (9) is, a comma (44) is not, so an
  // empty first or last field of a comma file survives. Two characters are needed, or a lone
  // delimiter would count as both ends.
  if (delimiter < 1 || delimiter > 26 || text.size() < 2) return;
  const char d = static_cast<char>(delimiter);
  if (text.front() != d || text.back() != d) return;
  // One delimiter goes from each end: with TAB, "<TAB>a<TAB>b<TAB>" becomes "a<TAB>b".
  text = text.substr(1, text.size() - 2);
}

void DESCRIBEXBASEFILE(std::string_view name, std::string& message, std::string& text) {
  message.clear();
  text.clear();
  XbaseFieldTable table;
  if (!read_xbase_header(name, table, message)) return;
  // An Xbase record begins with a one-byte deletion mark ahead of its fields, so the description
  // needs this line for the later fields to line up.
  std::string lines = "delete_flag : Tchar\n";
  int32_t n = 0;
  for (const XbaseField& f : table.fields) {
    // Counted from 1 without the deletion mark; it serves the replacement name of a blank field
    // and the message below.
    ++n;
    const std::string width = std::to_string(f.width);
    std::string type;
    switch (f.type) {
      case 'C': type = "Tchars[1:" + width + "]"; break;
      case 'D': type = "Tdate[1:" + width + "]"; break;
      case 'L': type = "Tlogical[1:1]"; break;
      case 'N': type = "Tnumeric[1:" + width + "]"; break;
      default:
        // Leaving here discards the lines gathered so far: text is still empty, and the caller
        // goes by the message.
        message = "Xbase field number " + std::to_string(n) + " is type " + f.type +
                  " which is not a standard Xbase type";
        return;
    }
    lines += column_name(printable_without_quotes(f.name), n) + " : " + type + "\n";
  }
  text = record_text(name, lines);
}

void DESCRIBEDELIMITEDFILE(std::string_view name, int32_t header_lines, int32_t, int32_t delimiter,
                           int32_t row_limit, int32_t line_length, int32_t& line, int32_t& position,
                           std::string& message, std::string& text) {
  // Both stay 0 throughout, so APPENDLINEPOSITION adds no place to a message from this routine.
  line = 0;
  position = 0;
  message.clear();
  text.clear();
  const char d = static_cast<char>(delimiter);
  std::vector<std::string> names;
  bool first_named = false;  // whether the header gave column 1 a name
  std::array<int32_t, DESCRIBE_COLUMNS_MAX> widths{};
  DATAFILE file;
  FILEOPEN(name, 'R', file);
  Str read(line_length > 0 ? line_length : UNBOUNDED);
  auto next_line = [&] {
    FILEREADLINE(read, file);
    std::string s = read.str();
    // Stripping here treats header, dashes and data rows alike, so their columns keep the same
    // numbering.
    STRIPOUTERDELIMITERS(s, delimiter);
    return s;
  };
  if (header_lines >= 1) {
    // Held in a variable because split returns views into it.
    const std::string header = next_line();
    for (std::string_view part : split(header, d)) {
      if (names.size() == static_cast<std::size_t>(DESCRIBE_COLUMNS_MAX)) break;
      const std::string candidate = header_candidate(part);
      // names is empty only for the first part, so this records whether column 1 had a real name
      // before column_name could replace a blank one.
      if (names.empty()) first_named = candidate.find_first_not_of(' ') != std::string::npos;
      names.push_back(column_name(candidate, static_cast<int32_t>(names.size()) + 1));
    }
  }
  if (header_lines >= 2) {
    const std::string dashes = next_line();
    std::size_t c = 0;
    for (std::string_view part : split(dashes, d)) {
      if (c == widths.size()) break;
      const std::size_t count = std::min(part.find_first_not_of('-'), part.size());
      // Dashes no longer than the name say nothing about the data and leave the width at 0. With a
      // 6-character name, 30 dashes give width 30 and 6 dashes give none.
      if (c < names.size() && count > names[c].size()) widths[c] = static_cast<int32_t>(count);
      ++c;
    }
  }
  std::string structure;
  bool last_empty = false;
  // Sampling ends at the row limit, at an empty row or at the first merge that reports a message.
  for (int32_t row = 0; row < row_limit && message.empty(); ++row) {
    std::string sample = next_line();
    if (sample.empty()) {
      last_empty = true;
      break;
    }
    // Added before the split, because the fields are views into sample and growing it afterwards
    // could move its characters.
    sample += '\n';
    std::string row_text;
    int32_t column = 0;
    // A row shorter than the header has its missing fields empty: every named column is
    // described, whichever row comes first.
    std::vector<std::string_view> fields = split(sample, d);
    if (fields.size() < names.size()) fields.resize(names.size(), std::string_view());
    for (std::string_view field : fields) {
      if (++column > DESCRIBE_COLUMNS_MAX) break;
      // Trailing spaces are dropped; for a field of spaces only, npos + 1 wraps to 0 and the field
      // becomes empty.
      field = field.substr(0, field.find_last_not_of(' ') + 1);
      // Columns beyond the header get a numbered name: with 3 names and 5 fields, columns 4 and 5
      // do.
      const std::string column_name_text = static_cast<std::size_t>(column) <= names.size()
                                               ? names[static_cast<std::size_t>(column - 1)]
                                               : FIELDNAMEOF(std::nullopt, column);
      row_text += TYPELINEFROMSAMPLE(field, column_name_text, "NULL", column_name_text + " : Any\n");
    }
    cut(row_text, TYPE_TEXT_BUFFER);
    // The first row supplies the structure, and each later row is merged into it.
    if (structure.empty()) {
      structure = std::move(row_text);
      continue;
    }
    std::string merged;
    std::string merge_message;
    TYPETEXTMERGE(structure, row_text, merged, merge_message);
    if (!merge_message.empty()) message = merge_message;
    else structure = std::move(merged);
  }
  // A header without data rows still gives a structure, provided its first column is named. Every
  // column is then "Any", since there is no value to judge by.
  if (structure.empty() && last_empty && first_named)
    for (const std::string& n : names) TYPETEXTAPPENDLINE(structure, TYPE_TEXT_BUFFER, n, "Any", NO_BOUNDS);
  // A String column narrower than its dashes takes their width.
  const int32_t count = TYPETEXTCOUNTELEMENTS(structure, 0);
  for (int32_t n = 1; n <= count && n <= DESCRIBE_COLUMNS_MAX; ++n) {
    const TypeLine l = TYPETEXTPARSELINE(structure, n);
    const int32_t width = widths[static_cast<std::size_t>(n - 1)];
    // The width only ever raises a bound: a string of 12 under 30 dashes becomes 30, one of 40
    // stays 40. Columns without a recorded width have 0 here.
    if (STRCOMPARE(l.type, "Any", 1) == 0 || TYPEWORDKIND(l.type) != kind_code(Kind::String) || l.bounds[0] >= width)
      continue;
    TypeBounds bounds = NO_BOUNDS;
    bounds[0] = width;
    TYPETEXTSETLINE(structure, TYPE_TEXT_BUFFER, n, l.name, l.type, bounds);
  }
  FILECLOSE(file);
  if (!structure.empty()) text = record_text(name, structure);
  else if (message.empty()) {
    const PathParts parts = split_path(name);
    message = "Cannot find the structure of '" + parts.base + parts.ext + "', there is no data in the file";
  }
  // After a failed merge the structure from the earlier rows is still there, so the text made from
  // it is dropped; a message and a text are not handed back together.
  if (!message.empty()) text.clear();
  cut(message, DESCRIBE_MESSAGE_MAX + 1);
}

void describe_data_file(std::string_view name, const Value& options, std::string& description,
                        std::string& message) {
  description.clear();
  message.clear();
  // Shortened first, so that the messages and every reader below use the same name.
  name = name_in_limit(name);
  const std::string quoted = "File '" + std::string(name) + "'";
  unsigned char b[4] = {};
  bool whole = false;
  DATAFILE file;
  const int32_t opened = FILEOPEN(name, 'R', file);
  if (opened == 0) whole = FILEREAD(b, 4, file);
  // Closed before the branches, since the readers open the file again by name.
  FILECLOSE(file);
  if (opened == ERR_FILE_READ) {
    message = quoted + " cannot be opened, it is currently locked by another application.";
  } else if (opened != 0 || !whole || (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0)) {
    // Four zero bytes are treated like an empty file.
    message = quoted + " is invalid, does not exist or is empty.";
  } else if (b[0] == '<' && (b[1] == '!' || b[1] == ':' || b[1] == '?' || b[1] == '_' ||
                             chars::is_letter(static_cast<char>(b[1])))) {
    int32_t number = 0;
    int32_t line = 0;
    int32_t position = 0;
    XMLREAD(name, number, line, position, message, XML_MESSAGE_BUFFER, nullptr, 0, nullptr, &description,
            XML_STRUCT_BUFFER);
    // Runs before the final cut, as replacing "Any" can lengthen the text.
    TYPETEXTANYTOSTRING(description);
    APPENDLINEPOSITION(message, DESCRIBE_MESSAGE_MAX + 1, line, position);
  } else if ((b[0] == 3 || b[0] == 4 || b[0] == 5 || b[0] == 48 || b[0] == 131 || b[0] == 139) && b[2] >= 1 &&
             b[2] <= 12 && b[3] >= 1 && b[3] <= 31) {
    // The third and fourth header bytes of an Xbase file are the month and day of its last update,
    // so their ranges confirm what the first byte alone could not.
    std::string record;
    DESCRIBEXBASEFILE(name, message, record);
    if (message.empty()) description = table_text(name, record);
  } else if (std::all_of(b, b + 4, is_delimited_byte)) {
    Str first(TYPE_TEXT_MAX);
    if (FILEOPEN(name, 'R', file) == 0) FILEREADLINE(first, file);
    FILECLOSE(file);
    // One TAB anywhere in the first line decides for TAB-separated columns; "Id,Name" without one
    // is read as comma-separated.
    const int32_t kind = first.str().find('\t') != std::string::npos ? FILE_QUERYOUTPUT : FILE_DELIMITED;
    // These defaults take the first two lines as names and dashes; a non-empty options record
    // replaces them.
    FileOptions sampling{2, 0, kind == FILE_QUERYOUTPUT ? '\t' : ','};
    int32_t rows = DESCRIBE_ROWS;
    if (options.is(Kind::Record) && options.component_count() > 0) {
      sampling = LOADFILEOPTIONS(options, kind);
      // A row limit below 0 (-1: every row) in the options: a description that is to hold every
      // value of the file samples them all.
      const Value* limit = options.component(4);
      // The sampling loop runs while row is below the limit, so a negative number would read no
      // rows at all; the largest integer stands in for it. A limit of 0 or more leaves the default
      // count in force.
      if (limit != nullptr && limit->is(Kind::Integer) && limit->as_int() < 0) rows = INT32_MAX;
    }
    int32_t line = 0;
    int32_t position = 0;
    std::string record;
    DESCRIBEDELIMITEDFILE(name, sampling.header_lines, sampling.trailer_lines, sampling.separator, rows,
                          TYPE_TEXT_MAX, line, position, message, record);
    TYPETEXTANYTOSTRING(record);
    // Nothing is wrapped when the reader left a message, so the description stays empty.
    if (message.empty()) description = table_text(name, record);
    APPENDLINEPOSITION(message, DESCRIBE_MESSAGE_MAX + 1, line, position);
  } else if ((uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]) == INDEX_STAMP) {
    description = INDEXFILEKEYTEXT(name);
  } else {
    message = quoted + " is an unknown file type (first four bytes = " + hex_bytes(b) + ").";
  }
  // Applied after all branches, because wrapping and added places can make either text longer.
  cut(description, TYPE_TEXT_BUFFER);
  cut(message, DESCRIBE_MESSAGE_MAX + 1);
}

void DESCRIBEDATAFILE(const Value& name, const Value& options, Value& description, Value& message) {
  // Outputs that are strings are emptied before the arguments are checked, so a call refused for a
  // wrong type leaves no earlier result in them.
  if (description.is(Kind::String)) description.as_str().clear();
  if (message.is(Kind::String)) message.as_str().clear();
  if (!name.is(Kind::String) || !description.is(Kind::String) || !message.is(Kind::String)) return;
  std::string text;
  std::string said;
  describe_data_file(name.as_str().str(), options, text, said);
  description.as_str().assign(text);
  message.as_str().assign(said);
}

}  // namespace rt
