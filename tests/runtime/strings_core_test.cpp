/*
 * Checks the runtime routines that work on one text: selecting, deleting, overwriting, filling,
 * comparing, trimming, changing case and counting characters. Results mostly go to a Str target,
 * and a bounded target reveals how a routine delivers: exact delivery keeps the old value when the
 * result does not fit, copy delivery stores as much as fits, and both raise 615. The pending error
 * persists between calls, so tests clear it before they expect a different outcome. The last two
 * tests cover buffers changed in place and short texts returned by value.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/errors.h"
#include "runtime/strings.h"

namespace {

using rt::Str;

// One row serves two routines: rest is what remains of text once sub is taken out. Positions count
// from 1, so start 2 and count 3 in "abcdef" give "bcd" and "aef".
struct SubCase {
  const char* text;
  int32_t start;
  int32_t count;
  const char* sub;     // STRSUB
  const char* rest;    // STRDELETE
};

TEST(StringsCore, SubAndDeleteSelectTheSameStretch) {
  // A start of 0 or past the end, or a count of 0 or less, selects nothing. The row with count
  // 2147483647 and start 2 needs care in the routine, since adding the two overflows 32 bits; the
  // count has to be limited to the characters that remain.
  const SubCase cases[] = {
      {"abc", 2, 10, "bc", "a"},      {"abc", 0, 1, "", "abc"},      {"abc", 4, 1, "", "abc"},
      {"abc", 1, 0, "", "abc"},       {"abc", 1, -5, "", "abc"},     {"abc", 1, 3, "abc", ""},
      {"abcdef", 2, 3, "bcd", "aef"}, {"abc", 5, 1, "", "abc"},      {"abc", 3, 1, "c", "ab"},
      {"abc", 2, 2147483647, "bc", "a"}, {"", 1, 1, "", ""},
  };
  for (const SubCase& c : cases) {
    Str sub("old");
    rt::STRSUB(c.text, c.start, c.count, sub);
    EXPECT_EQ(sub.str(), c.sub) << c.text << " " << c.start << " " << c.count;
    Str rest("old");
    rt::STRDELETE(c.text, c.start, c.count, rest);
    EXPECT_EQ(rest.str(), c.rest) << c.text << " " << c.start << " " << c.count;
    // The source may be the target itself.
    Str self(c.text);
    rt::STRSUB(self, c.start, c.count, self);
    EXPECT_EQ(self.str(), c.sub);
    Str self2(c.text);
    rt::STRDELETE(self2, c.start, c.count, self2);
    EXPECT_EQ(self2.str(), c.rest);
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST(StringsCore, ExactDeliveryKeepsTheOldValueCopyDeliveryCuts) {
  Str target("zz", 2);
  rt::STRSUB("abc", 1, 3, target);
  EXPECT_EQ(target.str(), "zz");
  EXPECT_EQ(rt::pending(), 615);
  rt::clear();
  // Deleting the fourth character leaves "abc", one too long for the target, which takes "ab".
  // STRSUB above left "zz" untouched in the same situation.
  rt::STRDELETE("abcd", 4, 1, target);
  EXPECT_EQ(target.str(), "ab");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(StringsCore, OverwriteNeverChangesTheLength) {
  struct Case {
    int32_t position;
    const char* source;
    const char* result;
  };
  // Only characters that exist are replaced: from position 3 of "abcd" there is room for "XY" but
  // not "Z". Position 5, just past the end, does not append.
  const Case cases[] = {{3, "XYZ", "abXY"}, {5, "XYZ", "abcd"}, {0, "X", "abcd"}, {1, "", "abcd"},
                        {1, "X", "Xbcd"},   {4, "XY", "abcX"}};
  for (const Case& c : cases) {
    Str target("abcd");
    rt::STROVERWRITE(c.position, c.source, target);
    EXPECT_EQ(target.str(), c.result) << c.position << " " << c.source;
  }
  // Source and target overlap here. A simple forward copy would read bytes it had just written and
  // give "aaaa"; "aabc" requires the original source text.
  Str self("abcd", 4);
  rt::STROVERWRITE(2, self, self);
  EXPECT_EQ(self.str(), "aabc");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(StringsCore, FillDelivery) {
  Str u;
  rt::STRFILL('x', 5, u);
  EXPECT_EQ(u.str(), "xxxxx");
  rt::STRFILL(0x141, 2, u);  // only the low byte counts
  EXPECT_EQ(u.str(), "AA");
  rt::STRFILL('x', 0, u);
  EXPECT_EQ(u.str(), "");
  u = "abc";
  rt::STRFILL('x', -3, u);
  EXPECT_EQ(u.str(), "");
  EXPECT_EQ(rt::pending(), 0);

  Str b("q", 3);
  rt::STRFILL('y', 5, b);
  EXPECT_EQ(b.str(), "yyy");
  EXPECT_EQ(rt::pending(), 615);
}

// One character over the limit gives an empty target and 804, not a cut text, while exactly
// MAX_TEXT characters are accepted.
TEST(StringsCore, FillBeyondTheLongestTextIsRefused) {
  Str u("abc");
  rt::STRFILL('x', rt::MAX_TEXT + 1, u);
  EXPECT_EQ(u.str(), "");
  EXPECT_EQ(rt::pending(), 804);
  rt::clear();
  rt::STRFILL('x', rt::MAX_TEXT, u);
  EXPECT_EQ(u.size(), static_cast<std::size_t>(rt::MAX_TEXT));
  EXPECT_EQ(rt::pending(), 0);
}

TEST(StringsCore, Compare) {
  struct Case {
    const char* a;
    const char* b;
    int32_t ignore_case;
    int32_t result;
  };
  // Results are exactly -1, 0 or 1, and a flag such as 7 ignores case just as 1 does. Bytes
  // compare as unsigned, so "\xC8" (200) follows "z" (122).
  const Case cases[] = {
      {"ab", "abc", 0, -1},  {"abd", "abc", 0, 1},   {"ABC", "abc", 0, -1}, {"ABC", "abc", 1, 0},
      {"ABC", "abc", 7, 0},  {"abc", "abc", 0, 0},   {"", "", 0, 0},        {"", "a", 0, -1},
      {"\xC8", "z", 0, 1},   {"\xC8", "z", 1, 1},    {"z", "\xC8", 0, -1},
      // Folding goes to lower case: the underscore sorts before letters only when case is ignored.
      {"_", "A", 0, 1},      {"_", "A", 1, -1},      {"[", "a", 1, -1},
  };
  for (const Case& c : cases) {
    int32_t out = 99;
    EXPECT_EQ(rt::STRCOMPARE(c.a, c.b, c.ignore_case, out), c.result) << c.a << " " << c.b << " " << c.ignore_case;
    EXPECT_EQ(out, c.result);
  }
  // The explicit length keeps the zero byte inside the text. A comparison that stopped at it would
  // find both equal.
  EXPECT_EQ(rt::STRCOMPARE(std::string("a\0b", 3), std::string("a\0c", 3)), -1);
}

TEST(StringsCore, TrimBlanksAndLineEnds) {
  struct Case {
    const char* text;
    const char* blanks;
    const char* eol;
  };
  // STRTRIMBLANKS removes blanks, tabs, carriage returns and line feeds at both ends. STRTRIMEOL
  // removes only a trailing run of line-end characters, so " \t\r\n " stays whole because its last
  // character is a blank.
  const Case cases[] = {
      {"\t a b\r\n", "a b", "\t a b"}, {" \t\r\n ", "", " \t\r\n "}, {"ab\r\n\r\n", "ab", "ab"},
      {"\n", "", ""},                  {"a\nb", "a\nb", "a\nb"},    {"", "", ""},
  };
  for (const Case& c : cases) {
    Str t("old");
    rt::STRTRIMBLANKS(c.text, t);
    EXPECT_EQ(t.str(), c.blanks);
    rt::STRTRIMEOL(c.text, t);
    EXPECT_EQ(t.str(), c.eol);
  }
  // The trimmed "four" needs four places and the target has three, so exact delivery keeps "old".
  Str small("old", 3);
  rt::STRTRIMBLANKS("  four ", small);
  EXPECT_EQ(small.str(), "old");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(StringsCore, CaseConversionTouchesOnlyAsciiLetters) {
  // Bytes 192 to 255 must pass unchanged, and so must the direct neighbours of the letter ranges:
  // @ and [ around A to Z, ` and { around a to z.
  std::string high;
  for (int c = 192; c <= 255; ++c) high += static_cast<char>(c);
  Str t;
  rt::STRLOWER("AbZ@[" + high, t);
  EXPECT_EQ(t.str(), "abz@[" + high);
  rt::STRUPPER("azA`{" + high, t);
  EXPECT_EQ(t.str(), "AZA`{" + high);
  rt::STRUPPER(t, t);
  EXPECT_EQ(t.str(), "AZA`{" + high);

  Str b("", 2);
  rt::STRLOWER("ABC", b);
  EXPECT_EQ(b.str(), "ab");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(StringsCore, CharCountFoldsForAnyNonzeroFlag) {
  int32_t out = -1;
  EXPECT_EQ(rt::STRCHARCOUNT("aAbA", 'a', 0, out), 1);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(rt::STRCHARCOUNT("aAbA", 'a', 1), 3);
  EXPECT_EQ(rt::STRCHARCOUNT("aAbA", 'A', 2), 3);
  EXPECT_EQ(rt::STRCHARCOUNT("", 'a', 0), 0);
  // Only the low byte of the character argument counts, so 0x1FF looks for 0xFF and finds it
  // twice.
  EXPECT_EQ(rt::STRCHARCOUNT("\xFF\xFF", 0x1FF, 0), 2);
}

TEST(StringsCore, ZeroTerminatedBuffersInPlace) {
  char a[] = "Ab_9-Z\xC8 q";
  rt::CSTRLOWER(a);
  EXPECT_STREQ(a, "ab_9-z\xC8 q");
  rt::CSTRUPPER(a);
  EXPECT_STREQ(a, "AB_9-Z\xC8 Q");
  // Characters other than ASCII letters, digits and the underscore become underscores one for one,
  // so the text keeps its length: the hyphen, the byte 0xC8 and the blank are replaced.
  rt::CSTRTOIDENT(a);
  EXPECT_STREQ(a, "AB_9_Z__Q");
  // A null pointer is accepted and the call does nothing.
  rt::CSTRLOWER(nullptr);
  rt::CSTRUPPER(nullptr);
  rt::CSTRTOIDENT(nullptr);
}

TEST(StringsCore, ShortTexts) {
  auto view = [](const rt::ShortText& s) { return std::string(rt::short_view(s)); };
  // A short text holds at most 255 characters; longer input is cut, and PSTRFILL limits its count
  // in the same way.
  EXPECT_EQ(view(rt::short_text(std::string(300, 'x'))).size(), 255u);
  EXPECT_EQ(view(rt::PSTRTRIM(rt::short_text("  a b  "))), "a b");
  // PSTRTRIM takes off blanks but not tabs, unlike STRTRIMBLANKS.
  EXPECT_EQ(view(rt::PSTRTRIM(rt::short_text("\ta \t"))), "\ta \t");
  EXPECT_EQ(view(rt::PSTRTRIM(rt::short_text("   "))), "");
  EXPECT_EQ(view(rt::PSTRUPPER(rt::short_text("abz{\xE0"))), "ABZ{\xE0");
  EXPECT_EQ(view(rt::PSTRFILL('A', 3)), "AAA");
  EXPECT_EQ(view(rt::PSTRFILL('A', 300)), std::string(255, 'A'));
  EXPECT_EQ(view(rt::PSTRFILL('A', 0)), "");
  EXPECT_EQ(view(rt::PSTRFILL('A', -4)), "");
  // The flag decides whether each word or only the first gets a capital, and the other letters are
  // lowered either way. A blank starts a new word but a tab does not, as " A\tb" shows.
  EXPECT_EQ(view(rt::PSTRCAPITALIZE(rt::short_text("hELLO wORLD"), false)), "Hello world");
  EXPECT_EQ(view(rt::PSTRCAPITALIZE(rt::short_text("hELLO wORLD"), true)), "Hello World");
  EXPECT_EQ(view(rt::PSTRCAPITALIZE(rt::short_text(" a\tb"), true)), " A\tb");
  EXPECT_EQ(view(rt::PSTRTOIDENT(rt::short_text("a-b c_9\xC8"))), "a_b_c_9_");
}

}  // namespace
