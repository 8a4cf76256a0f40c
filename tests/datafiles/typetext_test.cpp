/*
 * These tests cover a line-based notation for types, in which each line holds an indentation, a
 * name, a type word and optional bounds, and blocks such as records close with an "end" line.
 * Single lines are parsed first, then texts are built and edited line by line. After that, whole
 * texts are turned into values, records are checked against texts, and lines are generated from
 * values, so that the two directions can be tested against each other. The last tests choose key
 * fields of a record and write the key of a table's index in the same notation. Routines with a
 * size limit produce at most one character less than the limit.
 */
#include "datafiles/typetext.h"

#include <gtest/gtest.h>

#include "datafiles/layout.h"
#include "runtime/errors.h"

namespace {

using rt::BOUND_ABSENT;
using rt::Kind;
using rt::TypeBounds;
using rt::Value;

// Keeps the tables of bounds short. An absent bound differs from 0, which is what an unreadable
// number gives.
constexpr int32_t A = BOUND_ABSENT;

// The value that a Tchars[lo:hi] line describes: an array of enumerations, not a String.
Value char_array(int32_t lo, int32_t hi) { return Value::array(lo, hi, Value::enumeration(0)); }

struct LineCase {
  const char* text;
  int32_t indent;
  const char* name;
  const char* type;
  // Three pairs of lower and upper bound, laid out flat. "[1:10]" fills the first pair, while
  // "[1,5]" puts 1 and 5 into the first places of two pairs and leaves their second places absent.
  TypeBounds bounds;
};

TEST(TypeTextLines, PartsOfALine) {
  // Blanks and tabs each count as one step of indentation, so two blanks, a tab and a blank give
  // 4. The colon may be missing between blanks, as in "b integer", but without blanks it joins the
  // name and no type is left. A number too large for 32 bits reads as 0.
  const LineCase cases[] = {
      {"\tprice : fixed", 1, "price", "fixed", {A, A, A, A, A, A}},
      {"qty:string[40]", 0, "qty:string", "", {40, A, A, A, A, A}},  // the colon is a name character
      {"qty : Tchars [ 1 : 10 ]", 0, "qty", "Tchars", {1, 10, A, A, A, A}},
      {"\"unit price\" : money", 0, "\"unit price\"", "money", {A, A, A, A, A, A}},
      {"  \t m.x-y\t:\tset[1:5 , -2:+3,4:6]\n", 4, "m.x-y", "set", {1, 5, -2, 3, 4, 6}},
      {"a : string[1,5]", 0, "a", "string", {1, A, 5, A, A, A}},
      {"a : string[--4:x]", 0, "a", "string", {0, 0, A, A, A, A}},  // runs that are no integer read as 0
      {"a : string[99999999999]", 0, "a", "string", {0, A, A, A, A, A}},
      {"b integer", 0, "b", "integer", {A, A, A, A, A, A}},
  };
  for (const LineCase& c : cases) {
    rt::TypeLine l = rt::TYPETEXTPARSELINE(c.text, 1);
    EXPECT_EQ(l.indent, c.indent) << c.text;
    EXPECT_EQ(l.name, c.name) << c.text;
    EXPECT_EQ(l.type, c.type) << c.text;
    EXPECT_EQ(l.bounds, c.bounds) << c.text;
  }
}

TEST(TypeTextLines, LinesOutsideTheTextAndLongWords) {
  const std::string text = "a : integer\nb : real\n";
  // Lines count from 1. Any number outside the text gives an empty result with no bounds, not an
  // error.
  for (int32_t n : {0, 3, -1}) {
    rt::TypeLine l = rt::TYPETEXTPARSELINE(text, n);
    EXPECT_TRUE(l.name.empty() && l.type.empty() && l.indent == 0 && l.bounds == rt::NO_BOUNDS) << n;
  }
  EXPECT_EQ(rt::TYPETEXTPARSELINE(text, 2).name, "b");
  EXPECT_EQ(rt::TYPETEXTPARSELINE("x : int\nlast : bit", 2).type, "bit");  // a last line without a line feed

  // Name and type are each cut to 40 characters, but the rest of the word is still passed over;
  // otherwise the bound 7 would not be found.
  std::string long_line = std::string(50, 'n') + " : " + std::string(50, 't') + "[7]";
  rt::TypeLine l = rt::TYPETEXTPARSELINE(long_line, 1);
  EXPECT_EQ(l.name, std::string(40, 'n'));
  EXPECT_EQ(l.type, std::string(40, 't'));
  EXPECT_EQ(l.bounds[0], 7);

  std::size_t position = 0;
  // A limit of 6 yields five characters, while the position moves past all 50, so the caller can
  // go on with the next token.
  EXPECT_EQ(rt::TYPETEXTNAMETOKEN(long_line, position, 6), "nnnnn");
  EXPECT_EQ(position, 50u);  // past the whole token
}

TEST(TypeTextLines, TypeWordWithItsBoundsAsWritten) {
  // The word ends at the first blank. Bounds belong to it only when written without blanks, so
  // "Tchars[ 1 : 10 ]" gives just "Tchars[".
  const std::pair<const char*, const char*> cases[] = {
      {"qty : Tchars [ 1 : 10 ]", "Tchars"},  // a blank before "["
      {"qty : Tchars[1:10]  x", "Tchars[1:10]"},
      {"qty : Tchars[ 1 : 10 ]", "Tchars["},
      {"qty : integer", "integer"},
  };
  for (const auto& [line, type] : cases) EXPECT_EQ(rt::TYPETEXTLINETYPE(line, 1, 100), type) << line;
  EXPECT_EQ(rt::TYPETEXTLINETYPE("q : string[1024]", 1, 8), "string[");
  EXPECT_EQ(rt::TYPETEXTLINENAME("\t\tname : x\n", 1), "name");
}

TEST(TypeTextLines, IndentationCountsAndFinding) {
  const std::string text =
      "t : table\n"
      "\tTt : record\n"
      "\t\tid : integer\n"
      "\t\tname : string[10]\n"
      "\t\tid : fixed\n"
      "\tend record\n"
      "end table\n";
  EXPECT_EQ(rt::TYPETEXTLINEINDENT(text, 3), 2);
  EXPECT_EQ(rt::TYPETEXTLINEINDENT(text, 99), 0);
  EXPECT_EQ(rt::TYPETEXTCOUNTELEMENTS(text, 2), 3);
  EXPECT_EQ(rt::TYPETEXTCOUNTELEMENTS(text, 1), 1);  // "end record" does not count
  EXPECT_EQ(rt::TYPETEXTFINDNAME(text, "ID", 2), 5);  // the last of several
  EXPECT_EQ(rt::TYPETEXTFINDNAME(text, "id", 1), -1);  // only deeper lines carry it
  // The position moves behind the next line feed, here past the ten characters of the first line.
  // In a text with no further line feed it stops at the end.
  std::size_t position = 0;
  rt::TYPETEXTSKIPLINE(text, position);
  EXPECT_EQ(position, 10u);
  position = text.size() - 3;
  rt::TYPETEXTSKIPLINE(text, position);
  EXPECT_EQ(position, text.size());
  // The assignment in the argument sets the start and passes the variable itself, so the routine
  // can still change it.
  rt::TYPETEXTSKIPLINE("no line feed", position = 2);
  EXPECT_EQ(position, 12u);
}

TEST(TypeTextLines, KindsOfTypeWords) {
  // Case does not matter, and several words share a kind: string, bigint and any all give 6. Block
  // words and unknown words give 0, so "date" is unknown although "Tdate" is a character array.
  const std::pair<const char*, int32_t> cases[] = {
      {"boolean", 1}, {"BIT", 1},       {"enum", 2},      {"tchar", 2},     {"Integer", 3}, {"int", 3},
      {"fixed", 4},   {"money", 4},     {"real", 5},      {"float", 5},     {"string", 6},  {"nvarchar", 6},
      {"bigint", 6},  {"Tdatetime", 6}, {"any", 6},       {"uniqueidentifier", 6},          {"set", 9},
      {"Tchars", 10}, {"tnumeric", 10}, {"Tlogical", 10}, {"Tdate", 10},    {"adt", 13},    {"record", 0},
      {"union", 0},   {"list", 0},      {"table", 0},     {"date", 0},      {"", 0},
  };
  for (const auto& [word, kind] : cases) EXPECT_EQ(rt::TYPEWORDKIND(word), kind) << word;
}

TEST(TypeTextWriting, AppendingLinesAndBounds) {
  struct Case {
    TypeBounds bounds;
    const char* line;
  };
  // The first bound decides whether brackets are written at all: with it absent, a second bound of
  // 5 is dropped. Within a pair an absent upper bound leaves out the colon.
  const Case cases[] = {
      {{A, A, A, A, A, A}, "f : w\n"},       {{40, A, A, A, A, A}, "f : w[40]\n"},
      {{1, 10, A, A, A, A}, "f : w[1:10]\n"}, {{1, A, 5, A, A, A}, "f : w[1,5]\n"},
      {{1, 2, 3, 4, 5, 6}, "f : w[1:2,3:4,5:6]\n"}, {{A, 5, A, A, A, A}, "f : w\n"},
      {{-3, -1, A, A, A, A}, "f : w[-3:-1]\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    rt::TYPETEXTAPPENDLINE(text, rt::TYPE_TEXT_BUFFER, "f", "w", c.bounds);
    EXPECT_EQ(text, c.line);
  }
  std::string text = "x : int\n";
  // An empty name adds nothing. The next call has a limit of 12: eight characters are there
  // already, so only "nam" still fits.
  rt::TYPETEXTAPPENDLINE(text, rt::TYPE_TEXT_BUFFER, "", "integer", rt::NO_BOUNDS);
  rt::TYPETEXTAPPENDLINE(text, 12, "name", "string", {30, A, A, A, A, A});
  EXPECT_EQ(text, "x : int\nnam");

  // A String is filled up to its own maximum: eight characters plus the first six of the new line
  // make 14, and the cut raises no error.
  Value s = Value::string("a : int\n", 14);
  rt::TYPETEXTAPPENDLINE_STRING(s, "bb", "real", rt::NO_BOUNDS);
  EXPECT_EQ(s.as_str().str(), "a : int\nbb : r");
  EXPECT_EQ(rt::pending(), 0);
  // A target that is not a String is left as it was.
  Value n = Value::integer(3);
  rt::TYPETEXTAPPENDLINE_STRING(n, "bb", "real", rt::NO_BOUNDS);
  EXPECT_EQ(n, Value::integer(3));
}

TEST(TypeTextWriting, ReplacingALineKeepsItsIndentationAndTheRest) {
  std::string text = "r : record\n\t  old : integer[3]\nend record\n";
  // The indentation of the old line, a tab and two blanks, is kept; name, type and bounds are all
  // replaced.
  rt::TYPETEXTSETLINE(text, rt::TYPE_TEXT_BUFFER, 2, "new", "string", {20, A, A, A, A, A});
  EXPECT_EQ(text, "r : record\n\t  new : string[20]\nend record\n");
  const std::string before = text;
  // The text has three lines, so neither 4 nor 0 names one, and an empty type is refused as well.
  // All three calls must leave the text unchanged.
  rt::TYPETEXTSETLINE(text, rt::TYPE_TEXT_BUFFER, 4, "x", "int", rt::NO_BOUNDS);
  rt::TYPETEXTSETLINE(text, rt::TYPE_TEXT_BUFFER, 0, "x", "int", rt::NO_BOUNDS);
  rt::TYPETEXTSETLINE(text, rt::TYPE_TEXT_BUFFER, 1, "x", "", rt::NO_BOUNDS);
  EXPECT_EQ(text, before);
  std::string last = "a : int\nb : int";
  rt::TYPETEXTSETLINE(last, rt::TYPE_TEXT_BUFFER, 2, "c", "real", rt::NO_BOUNDS);
  EXPECT_EQ(last, "a : int\nc : real\n");
  // The limit applies to the whole text: nine characters hold the eight of the new line and one of
  // the next.
  rt::TYPETEXTSETLINE(last, 10, 1, "z", "bit", rt::NO_BOUNDS);
  EXPECT_EQ(last, "z : bit\nc");
}

TEST(TypeTextWriting, Reindenting) {
  std::string text = "a : int\n\tb : int\ntail";
  // Only lines that end in a line feed survive, so "tail" is dropped.
  rt::TYPETEXTINDENT(2, text);
  EXPECT_EQ(text, "\t\ta : int\n\t\t\tb : int\n");
  rt::TYPETEXTINDENT(-2, text);
  EXPECT_EQ(text, "a : int\n\tb : int\n");
  std::string mixed = "\t x : int\n";
  rt::TYPETEXTINDENT(-2, mixed);
  EXPECT_EQ(mixed, " x : int\n");  // the TAB goes, the blank stays
  std::string cut = "a : int\nb : int\n";
  // A limit of 12 leaves "a : int" with its line feed and the start of the second line, which then
  // has no end and is dropped like the tail above.
  rt::TYPETEXTINDENT(1, cut, 12);
  EXPECT_EQ(cut, "\ta : int\n");  // works on the first 11 characters only
  std::string far = "a : int\n";
  // The output stops at 8192 characters, so an enormous depth ends in a full text of tabs with no
  // room for the line itself.
  rt::TYPETEXTINDENT(2000000000, far);
  EXPECT_EQ(far, std::string(8192, '\t'));
}

// ---- Values from texts -------------------------------------------------------------------------

TEST(ValueFromTypeText, ScalarsStringsSetsAndCharacterArrays) {
  struct Case {
    const char* line;
    Value value;
  };
  const Case cases[] = {
      {"a : boolean", Value::boolean(false)},      {"a : bit", Value::boolean(false)},
      {"a : enum", Value::enumeration(0)},         {"a : Tchar", Value::enumeration(0)},
      {"a : int", Value::integer(0)},              {"a : money", Value::fixed(0)},
      {"a : float", Value::real(0)},               {"a : varchar[12]", Value::string({}, 12)},
      {"a : Tdatetime[24]", Value::string({}, 24)}, {"a : any", Value::string({}, 1024)},
      {"a : set[1:8]", Value::set(1, 8)},          {"a : Tchars[1:10]", char_array(1, 10)},
      {"a : Tdate[1:8]", char_array(1, 8)},
  };
  for (const Case& c : cases) {
    std::size_t position = 0;
    // A second line follows each case, and the position must stop at its start, which is the
    // length of the first line plus its line feed.
    Value v = rt::VALUEFROMTYPETEXT(std::string(c.line) + "\nnext : int\n", position);
    EXPECT_EQ(v, c.value) << c.line;
    EXPECT_TRUE(rt::same_shape(v, c.value)) << c.line;
    EXPECT_EQ(position, std::string(c.line).size() + 1) << c.line;
  }
  // Types that cannot be built, and arrays or sets with huge bounds, give no value. The position
  // still moves past the line, so a caller can carry on with the next one.
  for (const char* line : {"a : adt", "a : table", "a : date", "a : Tchars[1:2000000000]", "a : set[1:2147483647]"}) {
    std::size_t position = 0;
    EXPECT_TRUE(rt::VALUEFROMTYPETEXT(line, position).is_none()) << line;
    EXPECT_EQ(position, std::string(line).size()) << line;
  }
}

TEST(ValueFromTypeText, ARecordKeepsItsFirst48ComponentsAndMovesPastItsEnd) {
  std::string text = "r : record\n";
  // Two fields more than a record takes. They are read and dropped, so the position still ends
  // behind "end record" and the next declaration can be read.
  for (int i = 1; i <= 50; ++i) text += "\tf" + std::to_string(i) + " : integer\n";
  text += "end record\nafter : real\n";
  std::size_t position = 0;
  Value r = rt::VALUEFROMTYPETEXT(text, position);
  ASSERT_TRUE(r.is(Kind::Record));
  EXPECT_EQ(r.component_count(), 48);
  EXPECT_EQ(text.substr(position), "after : real\n");
}

TEST(ValueFromTypeText, NestedBlocks) {
  // The adt field adds no component, so the union has three components for four fields, and the
  // list becomes the second of them.
  const std::string text =
      "r : union\n"
      "\tid : integer\n"
      "\tskipped : adt\n"
      "\titems : list\n"
      "\t\titem : record\n"
      "\t\t\tname : string[10]\n"
      "\t\t\tcode : Tchars[1:4]\n"
      "\t\tend record\n"
      "\tend list\n"
      "\tflags : set[0:7]\n"
      "end union\n";
  std::size_t position = 0;
  Value v = rt::VALUEFROMTYPETEXT(text, position);
  Value expected = Value::union_of({Value::integer(0),
                                    Value::list(Value::record({Value::string({}, 10), char_array(1, 4)})),
                                    Value::set(0, 7)});
  EXPECT_TRUE(v.is(Kind::Union));
  EXPECT_TRUE(rt::same_shape(v, expected));
  EXPECT_EQ(v.as_record().components[1].as_list().max, rt::UNBOUNDED);
  EXPECT_EQ(position, text.size());

  // An element of unknown type leaves the whole list without a value, but the block is still
  // passed over up to its end line.
  const std::string unknown = "l : list\n\te : date\nend list\nnext : int\n";
  position = 0;
  EXPECT_TRUE(rt::VALUEFROMTYPETEXT(unknown, position).is_none());
  EXPECT_EQ(unknown.substr(position), "next : int\n");
}

// ---- Records against texts ---------------------------------------------------------------------

Value sample_record() {
  // One component for each line of sample_text, in the same order; the two must be changed
  // together.
  return Value::record({Value::integer(0), Value::string({}, 30), Value::set(1, 8), char_array(1, 4)});
}
const char* sample_text = "id : integer\nname : varchar[30]\nflags : set[1:8]\ncode : Tchars[1:4]\n";

TEST(TypeTextMatchesRecord, FirstLineThatDoesNotMatch) {
  const std::pair<std::string, int32_t> cases[] = {
      {sample_text, 0},
      {"id : integer\nname : varchar[30]\nflags : set[1:8]\n", 4},  // a line short
      {std::string(sample_text) + "more : int\n", 5},               // a line too many
      {"id : integer\nname : varchar[31]\nflags : set[1:8]\ncode : Tchars[1:4]\n", 2},
      {"\tid : integer\nname : varchar[30]\nflags : set[1:8]\ncode : Tchars[1:4]\n", 1},
      {"id : integer\nname : adt\nflags : set[1:8]\ncode : Tchars[1:4]\n", 2},  // adt has no bounds
      {"id : fixed\nname : varchar[30]\nflags : set[1:8]\ncode : Tchars[1:4]\n", 1},
      {"id : integer\nname : string[30]\nflags : set[1:9]\ncode : Tchars[1:4]\n", 3},
      {"id :\nname : varchar[30]\n", 1},
  };
  for (const auto& [text, result] : cases)
    EXPECT_EQ(rt::TYPETEXTMATCHESRECORD(Value::string(text), sample_record()), result) << text;

  // A nested record has no bounds of its own, and an adt line stands for it.
  Value with_record = Value::record({Value::integer(0), Value::record({Value::real(0)}), Value::boolean(false)});
  EXPECT_EQ(rt::TYPETEXTMATCHESRECORD(Value::string("a : int\nb : adt\nc : bit\n"), with_record), 0);
  EXPECT_EQ(rt::TYPETEXTMATCHESRECORD(Value::string(""), sample_record()), 1);
  EXPECT_EQ(rt::TYPETEXTMATCHESRECORD(Value::string(std::string(8193, '\n')), sample_record()), 1);
  EXPECT_EQ(rt::TYPETEXTMATCHESRECORD(Value::integer(1), sample_record()), 1);
  EXPECT_EQ(rt::TYPETEXTMATCHESRECORD(Value::string(sample_text), Value::integer(1)), 1);
}

TEST(TypeLinesOfValue, LinesDescribeTheValueAndMatchIt) {
  // Fields are named by their position. Only character arrays that start at 1 are written as
  // Tchars. A set or list on its own gives no text, but as a component of a record the set is
  // written with its bounds and the list as adt.
  const std::pair<Value, const char*> cases[] = {
      {Value::integer(5), "FIELD1 : integer\n"},
      {Value::boolean(true), "FIELD1 : boolean\n"},
      {Value::string("x", 12), "FIELD1 : string[12]\n"},
      {Value::string("x"), "FIELD1 : string[-1000000]\n"},
      {char_array(1, 8), "FIELD1 : Tchars[1:8]\n"},
      {char_array(0, 8), ""},
      {Value::list(Value::integer(0)), ""},
      {Value::set(1, 4), ""},
      {Value(), ""},
      {Value::record({Value::enumeration(0), Value::fixed(0), Value::real(0), Value::set(-1, 3), char_array(1, 2),
                      Value::record({Value::integer(0)}), Value::array({{1, 2}, {0, 3}}, Value::integer(0)),
                      Value::list(Value::integer(0))}),
       "FIELD1 : enum\nFIELD2 : fixed\nFIELD3 : real\nFIELD4 : set[-1:3]\nFIELD5 : Tchars[1:2]\nFIELD6 : adt\n"
       "FIELD7 : adt[1:2,0:3]\nFIELD8 : adt\n"},
  };
  for (const auto& [value, lines] : cases) EXPECT_EQ(rt::TYPELINESOFVALUE(value), lines) << lines;

  // The generated lines must match the record they came from, which ties the writer to the
  // matcher.
  Value record = sample_record();
  EXPECT_EQ(rt::TYPETEXTMATCHESRECORD(Value::string(rt::TYPELINESOFVALUE(record)), record), 0);
  EXPECT_EQ(rt::TYPELINESOFVALUE(record, 20), "FIELD1 : integer\nFI");
}

// ---- Keys ------------------------------------------------------------------------------------

TEST(DefaultKeyFields, FirstFourEligibleComponents) {
  // Components 3, 5, 6 and 7 qualify. Enumerations and Booleans do not, nor does the String of
  // 2000, while the one of 1000 does.
  Value record = Value::record({Value::enumeration(0), Value::boolean(false), Value::string({}, 1000),
                                Value::string({}, 2000), Value::integer(0), Value::real(0), Value::fixed(0),
                                Value::enumeration(0)});
  int32_t count = -1;
  int32_t packed = -1;
  std::string names;
  rt::DEFAULTKEYFIELDS(record, std::nullopt, true, count, packed, &names);
  EXPECT_EQ(count, 8);
  // Each byte holds one component number, the first key field in the highest byte; unused bytes
  // stay 0, as in the next case.
  EXPECT_EQ(packed, 0x03050607);
  EXPECT_EQ(names, "FIELD3,FIELD5,FIELD6,FIELD7");

  // Only components 3 and 5 qualify: Strings with a maximum of 1 or with none, sets, and character
  // arrays that start at 0 are passed over.
  Value other = Value::record({Value::string({}, 1), Value::string(), char_array(1, 6), Value::set(1, 2),
                               Value::string({}, 2), char_array(0, 6)});
  rt::DEFAULTKEYFIELDS(other, std::string_view("a\nb\ncode\r\nd\n"), false, count, packed, &names, 8);
  EXPECT_EQ(packed, 0x03050000);
  EXPECT_EQ(names, "code,FI");  // line 5 is missing: FIELD5; cut to 7 characters
  // For a value that is not a record the results of the earlier call are overwritten with 0 and an
  // empty text.
  rt::DEFAULTKEYFIELDS(Value::integer(1), std::nullopt, false, count, packed, &names);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(names, "");
}

TEST(IndexKeyText, KeyFieldsFromTheTablesTypeText) {
  Value table = Value::table(Value::record({Value::integer(0), Value::string({}, 30), char_array(1, 4)}),
                             "id : integer\nname : string[30]\ncode : tchars[1:4]\n");
  // One number per index, with component numbers in its bytes from the highest down. The second
  // index holds 2 and 3 and so lists name and code; a number of 0 gives a record with no fields.
  table.as_table().packed_keys = {0x01000000, 0x02030000, 0, 0, 0};
  EXPECT_EQ(rt::INDEXKEYTEXT(table, 2), "Index2 : record\n\tname : string[30]\n\tcode : Tchars[1:4]\nend record\n");
  EXPECT_EQ(rt::INDEXKEYTEXT(table, 1), "Index1 : record\n\tid : integer\nend record\n");
  EXPECT_EQ(rt::INDEXKEYTEXT(table, 3), "Index3 : record\nend record\n");
  // The table has five key numbers, so index 6 gives an empty text, as does a table that has no
  // row record.
  EXPECT_EQ(rt::INDEXKEYTEXT(table, 6), "");
  EXPECT_EQ(rt::INDEXKEYTEXT(Value::table(Value()), 1), "");
  EXPECT_EQ(rt::INDEXKEYTEXT(table, 1, 10), "Index1 : ");
}

}  // namespace
