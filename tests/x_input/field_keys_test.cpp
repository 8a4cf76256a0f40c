// One-line fields and combo boxes under a person's keys, on a real X server, against a model of
// what each key does written for the test: seeded random runs of the arrows and Shift+arrows,
// Home and End (with Shift), Ctrl+A, typing, Delete, BackSpace, Ctrl+C, Ctrl+X and Ctrl+V, in
// the Caption row of the Properties dialog (of the Dialog window), a field of Tools - Options -
// Paths, and a field with a length limit and a combo box of a dialog under Tools - Test Dialog.
// The texts hold ASCII, UTF-8 characters of two to four bytes, bytes 0x80-0xFF that start no
// UTF-8 character (at the end too) and a UTF-8 character of the range that stands in for such
// bytes in a widget. After every key the field's text and selection in the model (its bytes,
// as the program reads them) are the reference's; a failing seed names itself and its step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "kesh/utf8.h"
#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;

// A field as the person sees it: characters (a UTF-8 character, or a byte that starts none, or
// each byte of a UTF-8 character in the stand-ins' range U+F780-U+F7FF), the anchor and the caret
// between them.
struct Field {
  std::string bytes;
  std::size_t anchor = 0, caret = 0;
  std::size_t limit = 0;  // in bytes, 0 for none

  std::vector<std::size_t> starts() const {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < bytes.size();) {
      at.push_back(i);
      std::size_t n = kesh::utf8_char_at(bytes, i);
      if (n == 3 && static_cast<unsigned char>(bytes[i]) == 0xEF && (static_cast<unsigned char>(bytes[i + 1]) & 0xFE) == 0x9E)
        n = 0;
      i += std::max<std::size_t>(n, 1);
    }
    at.push_back(bytes.size());
    return at;
  }
  std::size_t size() const { return starts().size() - 1; }
  std::size_t byte(std::size_t character) const { return starts()[character]; }
  std::size_t from() const { return std::min(anchor, caret); }
  std::size_t to() const { return std::max(anchor, caret); }
  std::string selected() const { return bytes.substr(byte(from()), byte(to()) - byte(from())); }
  // What the model prints: the selection's start (from 1) and length, in bytes.
  std::string selection() const {
    return std::to_string(byte(from()) + 1) + " " + std::to_string(byte(to()) - byte(from()));
  }
  void remove(std::size_t first, std::size_t last) {
    bytes.erase(byte(first), byte(last) - byte(first));
    anchor = caret = first;
  }
  // Typing or pasting: the selection goes, and as much of the text as the limit leaves room for,
  // in whole characters, comes in its place.
  void put(const std::string& text) {
    remove(from(), to());
    std::string kept = text;
    if (limit > 0) kept.resize(kesh::whole_characters(text, limit - std::min(limit, bytes.size())));
    const std::size_t at = byte(caret);
    bytes.insert(at, kept);
    const std::vector<std::size_t> s = starts();
    caret = anchor = static_cast<std::size_t>(std::find(s.begin(), s.end(), at + kept.size()) - s.begin());
  }
};

// The person's keys and what each does to a field (and the clipboard).
struct Key {
  const char* chord;
  std::function<void(Field&, std::string& clipboard)> act;
};

std::vector<Key> keys() {
  auto move = [](Field& f, std::size_t to, bool extend) {
    f.caret = to;
    if (!extend) f.anchor = to;
  };
  return {
      {"Left", [=](Field& f, std::string&) { move(f, f.anchor != f.caret ? f.from() : f.caret - (f.caret > 0), false); }},
      {"Right", [=](Field& f, std::string&) { move(f, f.anchor != f.caret ? f.to() : std::min(f.caret + 1, f.size()), false); }},
      {"shift+Left", [=](Field& f, std::string&) { move(f, f.caret - (f.caret > 0), true); }},
      {"shift+Right", [=](Field& f, std::string&) { move(f, std::min(f.caret + 1, f.size()), true); }},
      {"Home", [=](Field& f, std::string&) { move(f, 0, false); }},
      {"End", [=](Field& f, std::string&) { move(f, f.size(), false); }},
      {"shift+Home", [=](Field& f, std::string&) { move(f, 0, true); }},
      {"shift+End", [=](Field& f, std::string&) { move(f, f.size(), true); }},
      {"ctrl+a", [](Field& f, std::string&) { f.anchor = 0, f.caret = f.size(); }},
      {"Delete",
       [](Field& f, std::string&) {
         if (f.anchor != f.caret) f.remove(f.from(), f.to());
         else if (f.caret < f.size()) f.remove(f.caret, f.caret + 1);
       }},
      {"BackSpace",
       [](Field& f, std::string&) {
         if (f.anchor != f.caret) f.remove(f.from(), f.to());
         else if (f.caret > 0) f.remove(f.caret - 1, f.caret);
       }},
      {"q", [](Field& f, std::string&) { f.put("q"); }},
      {"shift+z", [](Field& f, std::string&) { f.put("Z"); }},
      {"ctrl+c", [](Field& f, std::string& clipboard) {
         if (f.anchor != f.caret) clipboard = f.selected();
       }},
      {"ctrl+x",
       [](Field& f, std::string& clipboard) {
         if (f.anchor == f.caret) return;
         clipboard = f.selected();
         f.remove(f.from(), f.to());
       }},
      {"ctrl+v",
       [](Field& f, std::string& clipboard) {
         if (!clipboard.empty() || f.anchor != f.caret) f.put(clipboard);
       }},
  };
}

// A field the random runs work in: its window, its control and how the model prints it.
struct Target {
  std::string name;
  std::string window;
  std::string control;    // empty: found by the first act (the Properties dialog's Caption row)
  std::string open;       // script lines that show it, with its text, and print the window
  std::string again;      // the same for a run after another one in it
  std::string close;      // script lines that close it after the run (the last run in it)
  std::string text;       // the text it starts with
  std::size_t limit = 0;
  bool combo = false;     // a combo box prints its text only
};

const std::string kMixed = "Caf\xE9 cr\xE8me \xA3 na\xC3\xAFve \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\x9E\x80 end\xFF";

std::string probe_dialog() {
  return "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n    CAPTION=\"" + kMixed +
         "\"\nEND\n\n"
         "Fields DIALOG\nBEGIN\n    NAME=Fields\n    TYPEOF=Dialog\n    POSITION=10 10 200 80\n    CAPTION=\"Fields\"\n"
         "    CONTROL\n    BEGIN\n        NAME=limited\n        TYPEOF=Edit\n        POSITION=8 8 120 12\n"
         "        MAXLENGTH=14\n    END\n"
         "    CONTROL\n    BEGIN\n        NAME=choice\n        TYPEOF=Combobox\n        POSITION=8 30 120 12\n    END\n"
         "END\n\n";
}

// The rows of one run: `steps` keys chosen by the seed in the target's field, each checked.
void add_run(std::vector<PersonRow>& rows, const Target& t, unsigned seed, int steps, bool first, bool last,
             std::shared_ptr<std::string> clipboard) {
  auto field = std::make_shared<Field>();
  field->bytes = t.text;
  field->limit = t.limit;
  auto control = std::make_shared<std::string>(t.control);
  const std::vector<Key> all = keys();
  std::mt19937 random(seed);
  const std::string where = t.name + ", seed " + std::to_string(seed);
  auto check = [t, field, control, where](int step, const std::string& chord) {
    return [=](const Seen& seen) {
      SCOPED_TRACE(where + ", step " + std::to_string(step) + " (" + chord + ")");
      const Printed p = Printed::of(seen.printed, t.window);
      if (t.combo) {
        EXPECT_EQ(p.value(*control, "combotext"), field->bytes) << ::testing::PrintToString(p.value(*control, "combotext"));
        return;
      }
      EXPECT_EQ(p.value(*control, "text"), field->bytes) << ::testing::PrintToString(p.value(*control, "text"));
      EXPECT_EQ(p.value(*control, "selection"), field->selection());
    };
  };
  // The field's row found, the field clicked, and the caret put at its end.
  rows.push_back({where + ": into the field", first ? t.open : t.again,
                  [=](Person& p) {
                    if (control->empty()) {
                      const int k = properties_row(Printed::of(p.printed, t.window), "Caption");
                      ASSERT_NE(k, 0) << "no Caption row";
                      *control = "edit1(" + std::to_string(k) + ")";
                    }
                    const Window w = p.window(t.window);
                    p.click(w, t.window, *control);
                    p.key(w, "End");
                    field->anchor = field->caret = field->size();
                  },
                  "print " + t.window + "\n", check(0, "End")});
  for (int step = 1; step <= steps; ++step) {
    const Key k = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
    rows.push_back({where + ", step " + std::to_string(step) + ": " + k.chord, "",
                    [=](Person& p) {
                      p.key(p.window(t.window), k.chord);
                      k.act(*field, *clipboard);
                    },
                    "print " + t.window + "\n", check(step, k.chord)});
  }
  if (last) rows.push_back({where + ": closed", t.close, nullptr, "", nullptr});
}

TEST(FieldKeysByHand, RandomKeysInFieldsAndComboBoxesDoWhatTheReferenceDoes) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("m.rc");
  test::write_file(rc, probe_dialog());
  with_tools(s.dir, s.ide);
  const std::string paths_text = "/opt/caf\xE9/\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80/\xE8\xEF\x9F\xBF";
  const std::string limited_text = "a\xE9\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
  const std::string fill_limited = "fill testdlg limited \"" + limited_text + "\"\nprint testdlg\n";
  const std::string combo_text = "\xE9t\xE9 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xFF";
  const std::vector<Target> targets = {
      {"the Caption row of the Properties dialog", "propertiesdlg", "",
       "key dialogdlg 27\nkey dialogdlg 113\nprint propertiesdlg\n", "", "key propertiesdlg . 27\n", kMixed},
      {"the help folder of Tools - Options - Paths", "pathsoptionsdlg", "edit2",
       "menu main tools_options_paths\nfill pathsoptionsdlg edit2 \"" + paths_text + "\"\nprint pathsoptionsdlg\n", "",
       "key pathsoptionsdlg . 27\n", paths_text},
      // Fields, opened in the Dialog window and tested from there.
      {"a field of 14 bytes at most", "testdlg", "limited",
       "select projecteditordlg iconlist1 3\nkey projecteditordlg iconlist1 13\nmenu main tools_test_dialog\n" + fill_limited,
       fill_limited, "", limited_text, 14},
      {"a combo box", "testdlg", "choice", "fill testdlg choice \"" + combo_text + "\"\nprint testdlg\n", "",
       "key testdlg . 27\n", combo_text, 0, true},
  };
  // The runs, each a target and a seed, 30 keys each; seeds that once found a fault stay.
  constexpr int STEPS = 30;
  const std::vector<std::pair<std::size_t, unsigned>> runs = {
      {0, 20261}, {1, 7}, {2, 3141},
      {2, 13},  // a paste cut at the limit left the caret where the uncut paste would have put it
      {2, 23},  // Delete before the first of two equal characters moved the caret past the second
      {3, 20261}};
  auto clipboard = std::make_shared<std::string>();
  std::vector<PersonRow> rows;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t t = runs[i].first;
    const bool first = i == 0 || runs[i - 1].first != t, last = i + 1 == runs.size() || runs[i + 1].first != t;
    add_run(rows, targets[t], runs[i].second, STEPS, first, last, clipboard);
  }
  s.run(open_dialog(rc, 2), rows, kQuit);
}

}  // namespace
