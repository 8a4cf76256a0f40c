// The editor of an editor window ("Editwindow", "Richeditwindow") on QScintilla.
//
// The editor's document holds the model's text byte for byte (UTF-8 shown, line ends as they
// come), so Scintilla's positions are the model's positions less one. Enter and the editor's own
// line commands put in the text's own line end (CR LF in a text of CR LF lines and in a new one,
// follow_line_end), and the lines the text came with stay as they are; a paste puts the clipboard's
// text in as it is. Each change the person makes (typing, deleting, undoing, pasting) is
// reported as the edit of the bytes it changed, and then the selection as the editor has it, its
// anchor and caret apart (a selection made backwards grows backwards). A change of the model's
// text replaces only the bytes that differ (never part of a character), so the view keeps its
// place, and is one step of the undo history, however large; a whole text the program set
// (SetText: a file opened, reloaded or closed) starts the history again. While the person's
// input waits in the queue the editor is ahead of the model, which does not put its own text or
// selection back over it. The person's input never makes the text longer than the window's
// input limit (its max length): a key goes in whole or changes nothing (the selection it would
// replace stays), a drop and text typed ahead are cut where a whole character ends, and the
// model is told which (input::cut_at_limit). A key is one change, one step to undo: Tab and
// Shift+Tab on lines and Enter with auto-indent are made here as such. The undo history keeps
// within a bound of memory (UNDO_BOUND), its oldest steps going first.
//
// A byte 0x80-0xFF that starts no UTF-8 character (a single-byte system's accent) is shown
// marked, and every key takes it as one character; a character U+F780-U+F7FF of the text, which
// the mark font draws as such a byte's mark, is drawn by its code point instead. Text copied,
// cut, pasted or dropped carries the bytes whole between the environment's windows
// (mime_of_bytes). In the Code window the keys the Edit menu shows run its items
// (gives_keys_to_menus).
//
// Colouring follows the model's token text (SetTokens), one entry per line:
//   word " - " style        a keyword (matched whole and without regard to case when it is a
//                           word of letters, digits and "_", else as written); the last entry
//                           of this form whose word has no letter or digit holds the string
//                           quotes instead: each of its characters opens a string that runs to
//                           the same character or the line's end
//   opener " ##EOL " style  a comment from the opener to the line's end
// A style is "0x" and six hexadecimal digits (red, green, blue), optionally a blank and "BOLD"
// or "ITALIC". Empty token text: no colouring. Lines are styled independently, as the editor
// asks for them.
//
// The window's flag bits show line numbers (0x1000), indent new lines like the one above
// (0x20), make the text read-only (0x80) and show a status line with the caret's line and
// column (0x200).
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"
#include "kesh/utf8.h"
#include "kesh/util.h"

namespace kesh::qt {

namespace {

constexpr int32_t AUTOINDENT = 0x20;
constexpr int32_t READONLY = 0x80;
constexpr int32_t STATUSBAR = 0x200;
constexpr int32_t NUMBERBAR = 0x1000;
// The most memory an editor's undo history keeps (its changes' bytes, and about 32 bytes for its
// record of each): past it the oldest steps go (keep_undo_bound).
constexpr std::size_t UNDO_BOUND = 64'000'000;
constexpr int FIRST_TOKEN_STYLE = 1;
constexpr int LAST_TOKEN_STYLE = 31;
constexpr int MIN_NUMBER_DIGITS = 5;
constexpr int NUMBER_PADDING = 3;  // pixels Scintilla leaves right of a line number

struct Style {
  std::optional<int32_t> colour;  // 0xBBGGRR
  bool bold = false;
  bool italic = false;

  bool operator==(const Style&) const = default;
};

// "0xRRGGBB [BOLD|ITALIC]".
Style parse_style(std::string_view text) {
  Style s;
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::string_view head = rest.substr(0, rest.find(' '));
  if (auto rgb = parse_int(head)) {
    const int32_t v = *rgb;
    s.colour = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  }
  const std::string upper = fold(rest);
  s.bold = upper.find("BOLD") != std::string::npos;
  s.italic = upper.find("ITALIC") != std::string::npos;
  return s;
}

bool word_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

// Whether `at` falls inside a character as the editor steps over them (a UTF-8 character, a CR
// LF): a change must neither start nor end there.
bool inside_character(std::string_view t, std::size_t at) { return whole_characters(t, at) != at; }

bool has_word_char(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return word_char(c) && static_cast<unsigned char>(c) < 0x80; });
}

// ---- Words for the keys and the double click ---------------------------------------------------

// The classes of characters that the word keys (Ctrl with the arrows, BackSpace and Delete) and a
// double click go by: the editor's own for ASCII and for UTF-8 characters (by their Unicode
// category), and a byte that starts no UTF-8 character (a single-byte system's accent) a word
// character, as word_char counts it: the editor would take such a byte for a mark of its own and
// stop a word there.
enum class CharClass { Blank, LineEnd, Word, Mark };

CharClass class_of_code(char32_t c) {
  if (c == '\r' || c == '\n') return CharClass::LineEnd;
  if (c < 0x80) {
    const char b = static_cast<char>(c);
    if (c < 0x20 || c == ' ') return CharClass::Blank;
    return word_char(b) ? CharClass::Word : CharClass::Mark;
  }
  switch (QChar::category(c)) {
    case QChar::Separator_Line: case QChar::Separator_Paragraph: return CharClass::LineEnd;
    case QChar::Separator_Space: case QChar::Other_Control: case QChar::Other_Format: case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse: case QChar::Other_NotAssigned: return CharClass::Blank;
    case QChar::Punctuation_Connector: case QChar::Punctuation_Dash: case QChar::Punctuation_Open:
    case QChar::Punctuation_Close: case QChar::Punctuation_InitialQuote: case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other: case QChar::Symbol_Math: case QChar::Symbol_Currency: case QChar::Symbol_Modifier:
    case QChar::Symbol_Other: return CharClass::Mark;
    default: return CharClass::Word;  // letters, marks that combine, numbers
  }
}

struct Char {
  CharClass kind;
  std::size_t length;
};

// The character that starts at byte `at` (before the text's end).
Char char_after(std::string_view t, std::size_t at) {
  const std::size_t n = utf8_char_at(t, at);
  if (n == 0) return {CharClass::Word, 1};
  const auto lead = static_cast<unsigned char>(t[at]);
  auto c = static_cast<char32_t>(n == 1 ? lead : lead & (0xFF >> (n + 1)));
  for (std::size_t i = 1; i < n; ++i) c = c << 6 | (static_cast<unsigned char>(t[at + i]) & 0x3F);
  return {class_of_code(c), n};
}

// The character that ends at byte `at` (after the text's start).
Char char_before(std::string_view t, std::size_t at) {
  for (std::size_t back = 2; back <= 4 && back <= at; ++back)
    if (utf8_char_at(t, at - back) == back) return char_after(t, at - back);
  return char_after(t, at - 1);
}

// Where Ctrl+Left takes the caret from `at`: back over blanks, then over the characters of the
// class before it; Ctrl+Right: forward over the characters of the class after it, then over
// blanks. BackSpace and Delete with Ctrl delete up to there.
std::size_t next_word_start(std::string_view t, std::size_t at, bool forwards) {
  if (!forwards) {
    while (at > 0 && char_before(t, at).kind == CharClass::Blank) at -= char_before(t, at).length;
    if (at == 0) return at;
    const CharClass run = char_before(t, at).kind;
    for (Char c{}; at > 0 && (c = char_before(t, at)).kind == run;) at -= c.length;
    return at;
  }
  if (at < t.size()) {
    const CharClass run = char_after(t, at).kind;
    for (Char c{}; at < t.size() && (c = char_after(t, at)).kind == run;) at += c.length;
  }
  while (at < t.size() && char_after(t, at).kind == CharClass::Blank) at += char_after(t, at).length;
  return at;
}

// The far end of the run of characters of one class that `at` touches on the given side.
std::size_t run_end(std::string_view t, std::size_t at, bool forwards) {
  if (forwards) {
    if (at >= t.size()) return at;
    const CharClass run = char_after(t, at).kind;
    for (Char c{}; at < t.size() && (c = char_after(t, at)).kind == run;) at += c.length;
  } else {
    if (at == 0) return at;
    const CharClass run = char_before(t, at).kind;
    for (Char c{}; at > 0 && (c = char_before(t, at)).kind == run;) at -= c.length;
  }
  return at;
}

// The token text read into what the styling needs.
struct Tokens {
  std::vector<Style> styles;                          // style FIRST_TOKEN_STYLE + i
  std::unordered_map<std::string, int> words;         // folded word -> style
  std::vector<std::pair<std::string, int>> symbols;   // longest first
  std::string quotes;
  int string_style = 0;
  std::vector<std::pair<std::string, int>> comments;  // longest first

  explicit Tokens(std::string_view text) {
    std::map<std::string, int, std::less<>> numbers;
    auto style_of = [&](std::string_view style) {
      auto it = numbers.find(style);
      if (it != numbers.end()) return it->second;
      if (FIRST_TOKEN_STYLE + static_cast<int>(styles.size()) > LAST_TOKEN_STYLE) return 0;
      const int n = FIRST_TOKEN_STYLE + static_cast<int>(styles.size());
      styles.push_back(parse_style(style));
      numbers.emplace(std::string(style), n);
      return n;
    };
    std::vector<std::pair<std::string, int>> entries;
    for (const std::string& line : os::lines_as_is(text)) {
      std::string_view l = line;
      if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
      if (std::size_t at = l.find(" ##EOL "); at != std::string_view::npos) {
        if (at > 0) comments.emplace_back(std::string(l.substr(0, at)), style_of(l.substr(at + 7)));
      } else if (std::size_t dash = l.find(" - "); dash != std::string_view::npos) {
        entries.emplace_back(std::string(l.substr(0, dash)), style_of(l.substr(dash + 3)));
      }
    }
    if (!entries.empty() && !has_word_char(entries.back().first)) {
      quotes = entries.back().first;
      string_style = entries.back().second;
      entries.pop_back();
    }
    for (auto& [word, style] : entries) {
      if (word.empty()) continue;
      if (std::all_of(word.begin(), word.end(), word_char))
        words.emplace(fold(word), style);
      else
        symbols.emplace_back(word, style);
    }
    auto longest_first = [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); };
    std::stable_sort(symbols.begin(), symbols.end(), longest_first);
    std::stable_sort(comments.begin(), comments.end(), longest_first);
  }

  bool empty() const { return words.empty() && symbols.empty() && quotes.empty() && comments.empty(); }

  // The style of every byte of one line.
  void style_line(std::string_view line, char* out) const {
    std::size_t i = 0;
    auto fill = [&](std::size_t from, std::size_t to, int style) {
      std::fill(out + from, out + to, static_cast<char>(style));
    };
    fill(0, line.size(), 0);
    while (i < line.size()) {
      const char c = line[i];
      bool done = false;
      for (const auto& [opener, style] : comments)
        if (line.compare(i, opener.size(), opener) == 0) {
          fill(i, line.size(), style);
          return;
        }
      if (quotes.find(c) != std::string::npos) {
        std::size_t end = line.find(c, i + 1);
        end = end == std::string_view::npos ? line.size() : end + 1;
        fill(i, end, string_style);
        i = end;
        continue;
      }
      if (word_char(c)) {
        std::size_t end = i;
        while (end < line.size() && word_char(line[end])) ++end;
        auto it = words.find(fold(line.substr(i, end - i)));
        if (it != words.end()) fill(i, end, it->second);
        i = end;
        continue;
      }
      for (const auto& [symbol, style] : symbols)
        if (line.compare(i, symbol.size(), symbol) == 0) {
          fill(i, i + symbol.size(), style);
          i += symbol.size();
          done = true;
          break;
        }
      if (!done) ++i;
    }
  }
};

// Hands the person's double clicks on the editor's view to a function, before the editor selects
// the word under the mouse.
class DoubleClicks : public QObject {
 public:
  explicit DoubleClicks(std::function<void(const QMouseEvent&)> seen) : seen_(std::move(seen)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<const QMouseEvent*>(e);
      if (mouse->button() == Qt::LeftButton) seen_(*mouse);
    }
    return false;
  }

 private:
  std::function<void(const QMouseEvent&)> seen_;
};

// The editor widget: QScintilla whose clipboard and drag and drop carry the model's bytes whole
// (mime_of_bytes: a byte that starts no UTF-8 character stays that byte), whose keys that remove
// or replace the character after the caret take such a byte as one character, as its arrow keys
// and BackSpace do, and which says when it has handled each of the person's keys, clicks, drags
// and drops.
class Editor : public QsciScintilla {
 public:
  explicit Editor(QWidget* parent) : QsciScintilla(parent) {}
  std::function<void()> after_input;
  int32_t max_length = 0;    // the window's input limit (0: none)
  bool auto_indent = false;  // Enter indents the new line as the line above it (the flag 0x20)
  // The person's input was cut at the limit (`cut`) or refused whole there (`refused`), and the
  // model not yet told.
  bool cut = false;
  bool refused = false;

  // How many of `bytes`, put in where `removed` bytes go, fit within the input limit: up to where
  // a whole character ends. A cut, or nothing fitting, is noted.
  std::size_t fitting(std::string_view bytes, long removed) {
    const long room = room_for(removed);
    if (static_cast<long>(bytes.size()) <= room) return bytes.size();
    const std::size_t kept = whole_characters(bytes, static_cast<std::size_t>(std::max(room, 0L)));
    (kept > 0 ? cut : refused) = true;
    return kept;
  }

 protected:
  QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override {
    QMimeData* mime = mime_of_bytes(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (rectangular) {
      // The editor marks a rectangular selection by a type of its own beside the text.
      const std::unique_ptr<QMimeData> own(QsciScintilla::toMimeData(text, true));
      for (const QString& format : own->formats())
        if (!mime->hasFormat(format)) mime->setData(format, own->data(format));
    }
    return mime;
  }

  QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override {
    (void)QsciScintilla::fromMimeData(source, rectangular);
    const std::string bytes = bytes_of_mime(source);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (!own_key(e) && !one_byte_key(e) && !word_key(e)) QsciScintilla::keyPressEvent(e);
    handled();
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    const std::string typed = e->commitString().toStdString();
    if (isReadOnly() || typed.empty() || e->preeditString().size() > 0 || !typed_past_limit(typed))
      QsciScintilla::inputMethodEvent(e);
    handled();
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A drag by words belongs to its double click alone, whose release may have gone elsewhere.
    words_.reset();
    // The middle button pastes the window system's selection where it is pressed: one that the
    // input limit has no room for changes nothing.
    if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
      const QMimeData* selection = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
      if (selection != nullptr && canInsertFromMimeData(selection) &&
          static_cast<long>(bytes_of_mime(selection).size()) > room_for(0)) {
        setFocus(Qt::MouseFocusReason);
        refused = true;
        handled();
        return;
      }
    }
    QsciScintilla::mousePressEvent(e);
    handled();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QsciScintilla::mouseMoveEvent(e);
    if (words_ && (e->buttons() & Qt::LeftButton) != 0) select_words_to(e->position().toPoint());
    handled();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QsciScintilla::mouseReleaseEvent(e);
    words_.reset();
    handled();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QsciScintilla::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) select_word_at(e->position().toPoint());
    handled();
  }
  // A drop puts the dropped bytes in as they are: the editor would turn their line ends into the
  // text's own. Otherwise as the editor drops text: a selection dragged within the editor and
  // dropped on itself stays, the caret where it was dropped (a copy dropped on its edge is put
  // in); dropped elsewhere it moves (or, a copy, stays too), and the text put in is selected, the
  // caret after it. A rectangular selection is dropped as the editor drops it.
  void dropEvent(QDropEvent* e) override {
    bool rectangular = false;
    const bool fits = !isReadOnly() && canInsertFromMimeData(e->mimeData());
    const QByteArray bytes = fits ? fromMimeData(e->mimeData(), rectangular) : QByteArray();
    if (!fits || rectangular) {
      QsciScintilla::dropEvent(e);
      handled();
      return;
    }
    e->acceptProposedAction();
    const bool moving = e->dropAction() == Qt::MoveAction;
    const bool own = e->source() == this;
    // The move is made here: the drag, told it copied, takes nothing away afterwards.
    if (own) e->setDropAction(Qt::CopyAction);
    const QPoint at = e->position().toPoint();
    long drop = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
    const long anchor = SendScintilla(SCI_GETANCHOR), caret = SendScintilla(SCI_GETCURRENTPOS);
    const long start = std::min(anchor, caret), end = std::max(anchor, caret);
    const bool edge = drop == start || drop == end;
    // What the input limit has no room for is left out (a move always has room).
    std::size_t kept = 0;
    if (own && drop >= start && drop <= end && (moving || !edge)) {
      SendScintilla(SCI_SETSEL, drop, drop);
    } else if ((kept = fitting(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                               own && moving ? end - start : 0)) > 0) {
      SendScintilla(SCI_BEGINUNDOACTION);
      if (own && moving) {
        SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
        if (drop > start) drop -= end - start;
      }
      SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(drop), drop);
      SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(kept), bytes.constData());
      SendScintilla(SCI_SETSEL, drop, drop + static_cast<long>(kept));
      SendScintilla(SCI_ENDUNDOACTION);
    }
    // The caret the editor draws where a drop would go goes.
    QDragLeaveEvent left;
    QsciScintilla::dragLeaveEvent(&left);
    handled();
  }

 private:
  void handled() {
    if (after_input) after_input();
  }

  // The bytes the input limit leaves room for once `removed` bytes are gone (no bound without a
  // limit).
  long room_for(long removed) {
    if (max_length <= 0) return std::numeric_limits<long>::max();
    return max_length - (SendScintilla(SCI_GETLENGTH) - removed);
  }

  // Replaces the bytes [from, to) by `put` as one change, one step to undo, the caret after it.
  void replace(long from, long to, std::string_view put) {
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(put.size()), put.data());
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_SETEMPTYSELECTION, from + static_cast<long>(put.size()));
    SendScintilla(SCI_SCROLLCARET);
    SendScintilla(SCI_CHOOSECARETX);
  }

  // The keys whose change is made here whole, as one change: Tab and Shift+Tab on lines
  // (indent_lines), Enter (new_line), and a character typed where the input limit has no room
  // for it (typed_past_limit). The editor would take the selection, or the character typed
  // over, out first and find out about the room only then. True when the key was handled here.
  bool own_key(QKeyEvent* e) {
    if (isReadOnly()) return false;
    const Qt::KeyboardModifiers held = e->modifiers() & ~Qt::KeypadModifier;
    const bool plain = (held & ~Qt::ShiftModifier) == Qt::NoModifier;
    const long anchor = SendScintilla(SCI_GETANCHOR), caret = SendScintilla(SCI_GETCURRENTPOS);
    const int k = e->key();
    if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && plain) {
      if (SendScintilla(SCI_LINEFROMPOSITION, anchor) != SendScintilla(SCI_LINEFROMPOSITION, caret)) {
        indent_lines(anchor, caret, k == Qt::Key_Tab && held == Qt::NoModifier);
        return true;
      }
      // Within a line Tab makes the text one byte longer at most, and only at a bare caret.
      if (k == Qt::Key_Tab && held == Qt::NoModifier && anchor == caret && room_for(0) < 1) {
        refused = true;
        return true;
      }
      return false;
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && plain) return new_line(std::min(anchor, caret), std::max(anchor, caret));
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
      return false;
    return typed_past_limit(text.toStdString());
  }

  // Text typed that the input limit has no room for in place of the selection (or, in overwrite
  // mode, of the character after the caret): what fits goes in, cut where a whole character ends,
  // and where nothing fits the text stays as it is. True when the text did not fit whole and was
  // handled here.
  bool typed_past_limit(std::string_view typed) {
    if (max_length <= 0) return false;
    const long anchor = SendScintilla(SCI_GETANCHOR), caret = SendScintilla(SCI_GETCURRENTPOS);
    const long from = std::min(anchor, caret);
    long to = std::max(anchor, caret);
    if (from == to && SendScintilla(SCI_GETOVERTYPE) != 0 && to < line_end(to))
      to = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(to));
    if (static_cast<long>(typed.size()) <= room_for(to - from)) return false;
    const std::size_t kept = fitting(typed, to - from);
    if (kept > 0) replace(from, to, typed.substr(0, kept));
    return true;
  }

  // Enter in place of the selection: the text's own line end (follow_line_end: the one the
  // text's first line ends with, once the selection is gone; CR LF in a text without one). With
  // auto-indent the new line starts with the blanks and TABs that start the line above it that
  // is not empty, byte for byte, in place of those it started with (the editor's own would count
  // them as columns and write them as TABs and blanks), and the caret after them; the line end
  // and the indentation are one change. Without it the editor puts the line end in. Where the
  // input limit has no room for the whole, nothing changes. True when handled here.
  bool new_line(long from, long to) {
    const std::string_view t = bytes();
    const auto f = static_cast<std::size_t>(from), u = static_cast<std::size_t>(to);
    // The text's first line feed once the selection is gone, and the byte before it then.
    std::size_t lf = t.find('\n');
    if (lf != std::string_view::npos && lf >= f) lf = t.find('\n', u);
    const std::size_t before = lf == u ? f : lf;
    const bool crlf = lf == std::string_view::npos || (before > 0 && t[before - 1] == '\r');
    std::string put = crlf ? "\r\n" : "\n";
    long end = to;
    if (auto_indent) {
      const auto blanks = [&](long at, long stop) {
        while (at < stop && (t[static_cast<std::size_t>(at)] == ' ' || t[static_cast<std::size_t>(at)] == '\t')) ++at;
        return at;
      };
      // The line above the new one is the start of the caret's line, or the nearest line above
      // it that is not empty.
      long above_from = line_start(from), above_end = from;
      for (long line = SendScintilla(SCI_LINEFROMPOSITION, from); above_from == above_end && line > 0;) {
        --line;
        above_from = SendScintilla(SCI_POSITIONFROMLINE, line);
        above_end = SendScintilla(SCI_GETLINEENDPOSITION, line);
      }
      const long want_end = blanks(above_from, above_end), old_end = blanks(to, line_end(to));
      const std::string_view want = t.substr(static_cast<std::size_t>(above_from), static_cast<std::size_t>(want_end - above_from));
      if (!want.empty() && want != t.substr(static_cast<std::size_t>(to), static_cast<std::size_t>(old_end - to))) {
        put += want;
        end = old_end;
      }
    }
    if (static_cast<long>(put.size()) > room_for(end - from)) {
      refused = true;
      return true;
    }
    if (!auto_indent) return false;
    replace(from, end, put);
    return true;
  }

  // Tab (`forwards`) or Shift+Tab on a selection over several lines, as one change: each line
  // the selection touches (not the last when the selection ends at its start) gets one level
  // more before what it has (a TAB; an empty line none), or one level less (a TAB, or the blanks
  // and TABs up to the first tab stop, taken from its start); the blanks and TABs the lines have
  // otherwise stay as they are. The selection then runs from the start of the anchor's line to
  // the start of the caret's line, each taken past its line when the selection went beyond its
  // start there. Where the input limit has no room for the change, nothing changes.
  void indent_lines(long anchor, long caret, bool forwards) {
    const long anchor_line = SendScintilla(SCI_LINEFROMPOSITION, anchor);
    const long caret_line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    const long top = std::min(anchor_line, caret_line);
    long bottom = std::max(anchor_line, caret_line);
    if (SendScintilla(SCI_POSITIONFROMLINE, bottom) == std::max(anchor, caret)) --bottom;
    const long from = SendScintilla(SCI_POSITIONFROMLINE, top), to = SendScintilla(SCI_GETLINEENDPOSITION, bottom);
    const long tab = std::max(SendScintilla(SCI_GETTABWIDTH), 1L);
    const std::string_view t = bytes();
    std::string lines;
    lines.reserve(static_cast<std::size_t>(to - from) + static_cast<std::size_t>(bottom - top + 1));
    for (long line = top; line <= bottom; ++line) {
      const auto start = static_cast<std::size_t>(SendScintilla(SCI_POSITIONFROMLINE, line));
      const auto end = static_cast<std::size_t>(SendScintilla(SCI_GETLINEENDPOSITION, line));
      const std::size_t next = line < bottom ? static_cast<std::size_t>(SendScintilla(SCI_POSITIONFROMLINE, line + 1))
                                             : static_cast<std::size_t>(to);
      std::size_t kept = start;
      if (forwards && end > start) {
        lines += '\t';
      } else if (!forwards) {
        for (long columns = 0; kept < end && columns < tab && (t[kept] == ' ' || t[kept] == '\t'); ++kept) {
          const long after = t[kept] == ' ' ? columns + 1 : (columns / tab + 1) * tab;
          if (after > tab) break;
          columns = after;
        }
      }
      lines.append(t.substr(kept, next - kept));
    }
    const long anchor_column = anchor - SendScintilla(SCI_POSITIONFROMLINE, anchor_line);
    const long caret_column = caret - SendScintilla(SCI_POSITIONFROMLINE, caret_line);
    if (lines != t.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))) {
      if (static_cast<long>(lines.size()) > room_for(to - from)) {
        refused = true;
        return;
      }
      SendScintilla(SCI_BEGINUNDOACTION);
      SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
      SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(lines.size()), lines.data());
      SendScintilla(SCI_ENDUNDOACTION);
    }
    const long count = SendScintilla(SCI_GETLINECOUNT);
    const auto start_of = [&](long line) {
      return line < count ? SendScintilla(SCI_POSITIONFROMLINE, line) : SendScintilla(SCI_GETLENGTH);
    };
    if (anchor_line < caret_line)
      SendScintilla(SCI_SETSEL, start_of(anchor_line), start_of(caret_column == 0 ? caret_line : caret_line + 1));
    else
      SendScintilla(SCI_SETSEL, start_of(anchor_column == 0 ? anchor_line : anchor_line + 1), start_of(caret_line));
    SendScintilla(SCI_CHOOSECARETX);
  }

  std::string_view bytes() {
    const char* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return bytes != nullptr ? std::string_view(bytes, static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH)))
                            : std::string_view();
  }
  long line_start(long at) { return SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, at)); }
  long line_end(long at) { return SendScintilla(SCI_GETLINEENDPOSITION, SendScintilla(SCI_LINEFROMPOSITION, at)); }

  // The keys the editor binds to moving and deleting by words, by the word classes here
  // (CharClass) and otherwise as the editor does them. True when the key was handled here.
  bool word_key(QKeyEvent* e) {
    const QsciCommand* bound = standardCommands()->boundTo(e->key() | (e->modifiers() & ~Qt::KeypadModifier).toInt());
    if (bound == nullptr) return false;
    const QsciCommand::Command command = bound->command();
    const bool left = command == QsciCommand::WordLeft || command == QsciCommand::WordLeftExtend ||
                      command == QsciCommand::DeleteWordLeft;
    if (!left && command != QsciCommand::WordRight && command != QsciCommand::WordRightExtend &&
        command != QsciCommand::DeleteWordRight)
      return false;
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long to = static_cast<long>(next_word_start(bytes(), static_cast<std::size_t>(caret), !left));
    if (command == QsciCommand::DeleteWordLeft || command == QsciCommand::DeleteWordRight) {
      if (isReadOnly()) return true;
      if (!left) SendScintilla(SCI_SETEMPTYSELECTION, caret);
      SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(std::min(caret, to)), std::abs(to - caret));
    } else if (command == QsciCommand::WordLeftExtend || command == QsciCommand::WordRightExtend) {
      SendScintilla(SCI_SETCURRENTPOS, to);
    } else {
      SendScintilla(SCI_SETEMPTYSELECTION, to);
    }
    SendScintilla(SCI_SCROLLCARET);
    SendScintilla(SCI_CHOOSECARETX);
    return true;
  }

  // A double click selects the word under the mouse, and a drag with the button still down then
  // goes by whole words, as the editor does, by the word classes here.
  struct Words {
    long start, end;  // the word double-clicked
    long pressed;     // where the double click put the caret
  };
  std::optional<Words> words_;

  long position_at(QPoint at) {
    return SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
  }

  void select_word_at(QPoint at) {
    const std::string_view t = bytes();
    const long pressed = position_at(at);
    // The character under the mouse: the one that starts at the nearest place or the one before.
    long under = pressed;
    if (under > line_start(under) &&
        SendScintilla(SCI_POINTXFROMPOSITION, 0UL, under) > at.x())
      under -= static_cast<long>(char_before(t, static_cast<std::size_t>(under)).length);
    long start = under, end = under;
    const auto u = static_cast<std::size_t>(under);
    if (under < line_end(under)) {
      start = static_cast<long>(run_end(t, u + char_after(t, u).length, false));
      end = static_cast<long>(run_end(t, u, true));
    } else if (under > line_start(under)) {
      start = static_cast<long>(run_end(t, u, false));
      end = static_cast<long>(run_end(t, static_cast<std::size_t>(start), true));
    }
    words_ = Words{start, end, pressed};
    SendScintilla(SCI_SETSEL, start, end);
  }

  void select_words_to(QPoint at) {
    const std::string_view t = bytes();
    long to = position_at(at);
    const Words& w = *words_;
    const auto p = static_cast<std::size_t>(to);
    if (to < w.start) {
      if (to < line_end(to)) to = static_cast<long>(run_end(t, p + char_after(t, p).length, false));
      SendScintilla(SCI_SETSEL, w.end, to);
    } else if (to > w.end) {
      if (to > line_start(to)) to = static_cast<long>(run_end(t, p - char_before(t, p).length, true));
      SendScintilla(SCI_SETSEL, w.start, to);
    } else if (to >= w.pressed) {
      SendScintilla(SCI_SETSEL, w.start, w.end);
    } else {
      SendScintilla(SCI_SETSEL, w.end, w.start);
    }
  }

  // Delete, and a character typed in overwrite mode, at a bare caret before a byte 0x80-0xFF: the
  // editor would take as many bytes as the byte announces (up to four), also where it starts no
  // UTF-8 character (a single-byte system's accent). The character as the arrow keys pass it is
  // taken instead: such a byte alone. True when the key was handled here.
  bool one_byte_key(QKeyEvent* e) {
    if (isReadOnly()) return false;
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (caret != SendScintilla(SCI_GETANCHOR) || caret >= SendScintilla(SCI_GETLENGTH)) return false;
    if (static_cast<unsigned char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(caret))) < 0x80) return false;
    const long after = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(caret));
    const Qt::KeyboardModifiers held = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Delete && held == Qt::NoModifier) {
      SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(caret), after - caret);
      return true;
    }
    const bool typed = !e->text().isEmpty() && e->text().at(0).isPrint() &&
                       (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (!typed || SendScintilla(SCI_GETOVERTYPE) == 0) return false;
    // The character replaced and the one typed are one step to undo, as the editor makes them.
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(caret), after - caret);
    SendScintilla(SCI_SETOVERTYPE, 0L);
    QsciScintilla::keyPressEvent(e);
    SendScintilla(SCI_SETOVERTYPE, 1L);
    SendScintilla(SCI_ENDUNDOACTION);
    return true;
  }
};

class EditorView : public View {
 public:
  EditorView(WindowView& window, const Window& w, Editor* sci)
      : View(window, w.self, sci), sci_(sci), rich_(w.self.type == "Richeditwindow"), tokens_(std::string_view()) {
    sci->after_input = [this] { input_handled(); };
    sci->setUtf8(true);
    // A character U+F780-U+F7FF is drawn as "U+F7E9": the font would draw it as the mark of a byte.
    for (char16_t c = 0xF780; c <= 0xF7FF; ++c) {
      const QByteArray utf8 = QString(QChar(c)).toUtf8();
      const QByteArray shown = "U+" + QByteArray::number(c, 16).toUpper();
      sci->SendScintilla(QsciScintillaBase::SCI_SETREPRESENTATION, utf8.constData(), shown.constData());
    }
    sci->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 0L);
    sci->SendScintilla(QsciScintillaBase::SCI_SETLEXER, QsciScintillaBase::SCLEX_CONTAINER);
    sci->setFrameShape(QFrame::NoFrame);
    // Scintilla measures a line with its own fonts as they are, piece by piece (a long line in
    // pieces of about a hundred characters, each placed where the ones before it were measured
    // to end), and draws each piece with those fonts completed from the widget's font. The
    // window's font holds whole-pixel hinting, which would draw a piece wider than it was
    // measured and the next one over its end: the editor's own font leaves the hinting as
    // Scintilla's fonts have it.
    QFont unhinted = sci->font();
    unhinted.setHintingPreference(QFont::PreferDefaultHinting);
    sci->setFont(unhinted);
    // A right click is the window's (its callback's right-click event): the editor shows no
    // menu of its own, whose undo and clipboard commands would bypass the window.
    sci->setContextMenuPolicy(Qt::NoContextMenu);
    sci->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    // The editor paints every pixel of its view: what lies under it need not be painted first.
    sci->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    set_scroll_bars(sci, parse_int(w.self.property("SCROLLBARS")).value_or(3));
    QObject::connect(sci, &QsciScintillaBase::SCN_MODIFIED, sci,
                     [this](int position, int type, const char* text, int length, int lines_added, int, int, int,
                            int, int) {
                       if (lines_added != 0) fit_number_margin();
                       modified(position, type, text, length);
                     });
    QObject::connect(sci, &QsciScintillaBase::SCN_UPDATEUI, sci, [this](int updated) {
      if ((updated & QsciScintillaBase::SC_UPDATE_SELECTION) != 0) selection_moved();
    });
    QObject::connect(sci, &QsciScintillaBase::SCN_STYLENEEDED, sci, [this](int end) { style_to(end); });
    // A double click is the window's (the Error window jumps to the error's line): it is
    // reported with the caret where its first click put it, which the editor may not have
    // reported yet, and the editor then selects the word as usual.
    double_clicks_ = std::make_unique<DoubleClicks>([this](const QMouseEvent& mouse) {
      if (backend().applying()) return;
      selection_moved();
      const QPoint at = sci_->viewport()->mapTo(sci_, mouse.position().toPoint());
      const int32_t h = handle(), value = point_value(at.x(), at.y());
      backend().report(h, 0, [h, value] { input::double_click(h, 0, value); });
    });
    sci->viewport()->installEventFilter(double_clicks_.get());
  }

  bool reports_clicks() const override { return false; }
  bool reports_double_clicks() const override { return false; }
  bool uses_keys() const override { return true; }

  // The rich editor window is the document the main window's Edit menu acts on (the Code
  // window): the keys its items show run them (Ctrl+C copies as Edit - Copy does, Ctrl+V pastes
  // as Edit - Paste, asking about example code). A plain editor window (the Error window, a text
  // shown to be read) keeps the editor's own keys. Delete at a bare caret stays the editor's: it
  // deletes the character after the caret, where Edit - Delete deletes only a selection.
  bool gives_keys_to_menus(const QKeyEvent& key) const override {
    if (!rich_) return false;
    const bool bare = sci_->SendScintilla(QsciScintillaBase::SCI_GETANCHOR) ==
                      sci_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    return !(key.key() == Qt::Key_Delete && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && bare);
  }

  void caught_up(const Object& o) override {
    if (behind_) show_text(o);
  }

  bool act(const Action& a, const Object& o) override {
    if (a.kind != Action::Kind::Type && a.kind != Action::Kind::Fill) return View::act(a, o);
    if (sci_->isReadOnly()) return false;
    if (a.kind == Action::Kind::Fill) sci_->SendScintilla(QsciScintillaBase::SCI_SELECTALL);
    sci_->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, a.text.c_str());
    input_handled();
    return true;
  }

 protected:
  void place(const Rect&) override {}  // the editor fills the client area (WindowView::lay_out)

  void show_text(const Object& o) override {
    QtBackend::Applying applying(backend());
    follow_line_end();
    // While the person's typing or moves wait in the queue, or a move has not been told yet, the
    // editor is ahead of the model: neither its text nor its selection is put back over the
    // person's; it shows the model once the model has caught up (caught_up).
    behind_ = backend().typing_queued(handle(), id()) || selection() != known_;
    if (behind_) return;
    bool moved = show_bytes(o.text, o.texts_set != texts_set_);
    texts_set_ = o.texts_set;
    const long n = length();
    const std::pair<long, long> wanted{std::clamp<long>(o.sel_anchor() - 1, 0, n), std::clamp<long>(o.sel_caret() - 1, 0, n)};
    if (selection() != wanted) {
      sci_->SendScintilla(QsciScintillaBase::SCI_SETSEL, wanted.first, wanted.second);
      sci_->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
      moved = true;
    }
    // Up and Down go on from where the program put the caret, not from where the person last put
    // it.
    if (moved) sci_->SendScintilla(QsciScintillaBase::SCI_CHOOSECARETX);
    known_ = selection();
    if (o.tokens != token_text_) {
      token_text_ = o.tokens;
      tokens_ = Tokens(token_text_);
      show_token_styles();
    }
    if (!o.modified) sci_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    show_status();
  }

  // Applies only what changed: the window's flags change with every open and save (bits the
  // editor does not show among them), and each new style makes the editor measure and paint its
  // whole view again.
  void show_look(const Window&, const Object& o) override {
    const int32_t back = o.back_colour >= 0 ? o.back_colour : 0xFFFFFF;
    const int32_t fore = o.fore_colour >= 0 ? o.fore_colour : 0;
    sci_->max_length = o.max_length;
    sci_->auto_indent = (o.flags & AUTOINDENT) != 0;
    const bool restyled = !look_shown_ || !(o.font == font_) || back != back_ || fore != fore_;
    constexpr int32_t SHOWN_FLAGS = READONLY | AUTOINDENT | NUMBERBAR | STATUSBAR;
    const bool same_flags = look_shown_ && (o.flags & SHOWN_FLAGS) == (flags_ & SHOWN_FLAGS);
    look_shown_ = true;
    flags_ = o.flags;
    if (restyled) {
      font_ = o.font;
      back_ = back;
      fore_ = fore;
      show_styles();
    }
    if (restyled || !same_flags) {
      // The line numbers' margin is measured in the font just set.
      sci_->setReadOnly((o.flags & READONLY) != 0);
      number_digits_ = 0;
      if ((o.flags & NUMBERBAR) != 0) {
        sci_->setMarginType(0, QsciScintilla::NumberMargin);
        fit_number_margin();
      } else {
        sci_->setMarginWidth(0, 0);
      }
      sci_->setMarginWidth(1, 0);
    }
    window().status_line((o.flags & STATUSBAR) != 0);
    show_status();
  }

 private:
  long length() const { return sci_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH); }

  std::string_view document() const {
    const char* text = static_cast<const char*>(sci_->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return text != nullptr ? std::string_view(text, static_cast<std::size_t>(length())) : std::string_view();
  }

  // Makes the document the model's bytes, replacing only what differs, as one step to undo; a
  // whole text the program set (`fresh`) starts a new undo history instead. Whether anything
  // changed.
  bool show_bytes(const std::string& want, bool fresh) {
    std::string_view now = document();
    if (now == want) {
      if (fresh) {
        sci_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        undo_bytes_ = 0;
      }
      return false;
    }
    std::size_t prefix = 0, suffix = 0;
    if (!fresh) {
      const std::size_t most = std::min(now.size(), want.size());
      while (prefix < most && now[prefix] == want[prefix]) ++prefix;
      while (suffix < most - prefix && now[now.size() - 1 - suffix] == want[want.size() - 1 - suffix]) ++suffix;
      // Undo puts the caret at an end of the bytes it puts back: never inside a character.
      while (prefix > 0 && (inside_character(now, prefix) || inside_character(want, prefix))) --prefix;
      while (suffix > 0 &&
             (inside_character(now, now.size() - suffix) || inside_character(want, want.size() - suffix)))
        --suffix;
    }
    const std::size_t end = now.size() - suffix;
    const std::size_t middle = want.size() - prefix - suffix;
    // The view stays at the person's place: the line at its top is the same line of the text,
    // moved by the lines put in or taken out above it (a new text starts at its top).
    long top = 0;
    const long x_offset = sci_->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
    if (!fresh) {
      const long shown = sci_->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                             sci_->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
      const auto top_place = static_cast<std::size_t>(sci_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, shown));
      const std::size_t moved = MovedPlaces(now, want, TextChange{prefix, suffix})(top_place);
      top = static_cast<long>(std::count(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(moved), '\n'));
    }
    const bool read_only = sci_->isReadOnly();
    sci_->setReadOnly(false);
    // A new text is not recorded (a copy of the whole text) only to be dropped.
    if (fresh) sci_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    // The bytes taken out and those put in are one step to undo (a paste over a selection, a
    // block commented, a Replace All).
    sci_->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    sci_->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<long>(prefix), static_cast<long>(end));
    sci_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<uintptr_t>(middle), want.data() + prefix);
    sci_->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    sci_->setReadOnly(read_only);
    if (fresh) {
      sci_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
      sci_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L);
      undo_bytes_ = 0;
    } else {
      keep_undo_bound();
      sci_->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                          sci_->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, top));
      sci_->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, x_offset);
    }
    return true;
  }

  // New token text: the styles are defined again only when one the text will use differs from
  // what the editor holds. Closing a file clears the token text and opening the next one sets
  // the same again; styles left over from longer token text are used by no byte.
  void show_token_styles() {
    const std::vector<Style>& want = tokens_.styles;
    const bool held = want.size() <= styles_shown_.size() &&
                      std::equal(want.begin(), want.end(), styles_shown_.begin());
    if (!held) {
      show_styles();
      return;
    }
    // Only the bytes' styles change: they are styled again as they are shown.
    sci_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L, 0L);
    sci_->viewport()->update();
  }

  void show_styles() {
    // The family and size every other window shows the font in: a classic name in its
    // metric-compatible family, the size in whole pixels.
    const QFont shown = qfont(font_);
    const QByteArray family = shown.family().toUtf8();
    const long hundredths = std::lround(shown.pointSizeF() * 100);
    auto set_style = [&](int style, int32_t fore, bool bold, bool italic) {
      sci_->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, static_cast<uintptr_t>(style), family.constData());
      sci_->SendScintilla(QsciScintillaBase::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(style), hundredths);
      sci_->SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, static_cast<unsigned long>(style), static_cast<long>(bold));
      sci_->SendScintilla(QsciScintillaBase::SCI_STYLESETITALIC, static_cast<unsigned long>(style), static_cast<long>(italic));
      sci_->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, static_cast<unsigned long>(style), qcolour(fore));
      sci_->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, static_cast<unsigned long>(style), qcolour(back_));
    };
    set_style(QsciScintillaBase::STYLE_DEFAULT, fore_, font_.bold, font_.italic);
    sci_->SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    for (std::size_t i = 0; i < tokens_.styles.size(); ++i) {
      const Style& s = tokens_.styles[i];
      set_style(FIRST_TOKEN_STYLE + static_cast<int>(i), s.colour.value_or(fore_), s.bold || font_.bold,
                s.italic || font_.italic);
    }
    sci_->SendScintilla(QsciScintillaBase::SCI_SETCARETFORE, qcolour(fore_));
    styles_shown_ = tokens_.styles;
    // Everything is styled again as it is shown: the editor asks for the lines it paints
    // (SCN_STYLENEEDED), so a long file costs no more than the lines on view.
    sci_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L, 0L);
  }

  void style_to(int end) {
    const long start_line = sci_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                sci_->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    const long start = sci_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, start_line);
    const long end_line = sci_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<long>(end));
    const long stop = sci_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, end_line);
    if (stop <= start) {
      sci_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, start, 0L);
      return;
    }
    const std::string_view text = document().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(stop - start));
    std::string styles(text.size(), '\0');
    if (!tokens_.empty()) {
      std::size_t from = 0;
      while (from < text.size()) {
        std::size_t eol = text.find('\n', from);
        if (eol == std::string_view::npos) eol = text.size();
        std::size_t cut = eol > from && text[eol - 1] == '\r' ? eol - 1 : eol;
        tokens_.style_line(text.substr(from, cut - from), styles.data() + from);
        from = eol + 1;
      }
    }
    sci_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, start, 0L);
    sci_->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(styles.size()), styles.data());
  }

  // The line end that Enter and the editor's own line commands put in: the one the text's first
  // line ends with (a CR alone ends no line), and CR LF, the line end of class files, in a text
  // without one (a new file). Taken from the editor's own text, which is ahead of the model's
  // while the person's typing waits in the queue.
  void follow_line_end() {
    long eol = QsciScintillaBase::SC_EOL_CRLF;
    const long lines = sci_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    for (long line = 0; line + 1 < lines; ++line) {
      const long end = sci_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
      const auto at = [&](long p) { return static_cast<char>(sci_->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(p))); };
      if (at(end) == '\n') eol = QsciScintillaBase::SC_EOL_LF;
      if (at(end) == '\n' || at(end + 1) == '\n') break;
    }
    if (sci_->SendScintilla(QsciScintillaBase::SCI_GETEOLMODE) != eol) sci_->SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, eol);
  }

  void modified(int position, int type, const char* text, int length) {
    if ((type & QsciScintillaBase::SC_MOD_INSERTCHECK) != 0) {
      keep_limit(length);
      return;
    }
    if ((type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) != 0) {
      follow_line_end();
      count_undo(position, type, text, length);
    }
    if (backend().applying()) return;
    // The model puts a bare caret after each edit it is told of: the editor's selection is told
    // after the edit (selection_moved) even when it is where it was before (Shift+Tab on lines
    // keeps them selected, an Undo may leave the caret where it was).
    if ((type & QsciScintillaBase::SC_MOD_DELETETEXT) != 0) {
      backend().report_edit(handle(), 0, position + 1, length, std::string());
      known_ = {position, position};
    }
    // An insertion the input limit refused whole (keep_limit) changed nothing.
    if ((type & QsciScintillaBase::SC_MOD_INSERTTEXT) != 0 && length > 0) {
      backend().report_edit(handle(), 0, position + 1, 0, std::string(text != nullptr ? text : "", static_cast<std::size_t>(length)));
      known_ = {position + length, position + length};
    }
  }

  // Bytes about to go in from the person's input (not the model's own text) that would make the
  // text longer than the window's input limit are left out, and the model is told once the input
  // is handled. (The editor does not say which bytes they are: those of a drop are cut to fit
  // before they go in.)
  void keep_limit(int count) {
    if (backend().applying() || sci_->max_length <= 0 || count <= sci_->max_length - length()) return;
    sci_->SendScintilla(QsciScintillaBase::SCI_CHANGEINSERTION, static_cast<uintptr_t>(0), "");
    sci_->refused = true;
  }

  // After the person's input (or the driver's typing) is handled: the selection it left, then the
  // input that the limit kept out.
  void input_handled() {
    selection_moved();
    keep_undo_bound();
    if (!sci_->cut && !sci_->refused) return;
    const bool nothing = !sci_->cut;
    sci_->cut = sci_->refused = false;
    const int32_t h = handle();
    backend().report(h, 0, [h, nothing] { input::cut_at_limit(h, 0, nothing); });
  }

  // ---- The undo history's bound ----------------------------------------------------------------

  // One change of the text as the editor makes it, undoes it or does it again (from 0).
  struct Change {
    bool insert;
    long at;
    std::string bytes;  // those put in; only the count of those taken out
    long count;
  };

  // Notes what the editor's undo history holds for a change it records (the bytes put in or
  // taken out, and its record of the change), and each change an Undo makes while the history
  // is cut (keep_undo_bound).
  void count_undo(int position, int type, const char* text, int length) {
    if (undoing_ != nullptr) {
      if ((type & QsciScintillaBase::SC_PERFORMED_UNDO) != 0) {
        const bool insert = (type & QsciScintillaBase::SC_MOD_INSERTTEXT) != 0;
        undoing_->push_back(Change{insert, position, insert || text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(length)), length});
      }
      return;
    }
    if ((type & QsciScintillaBase::SC_PERFORMED_USER) == 0 ||
        sci_->SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION) == 0)
      return;
    undo_bytes_ += static_cast<std::size_t>(length) + kUndoRecordBytes;
  }

  // Keeps the memory of the undo history within UNDO_BOUND bytes: past it the oldest steps go,
  // until the steps left hold half of it, never the newest step. The editor cannot drop a step
  // from the start of its history: the newest steps are undone, the history emptied, and those
  // steps made again as the only ones, each one step as before; the text, the selection and the
  // view end as they were.
  void keep_undo_bound() {
    if (undo_bytes_ <= UNDO_BOUND || sci_->SendScintilla(QsciScintillaBase::SCI_CANREDO) != 0) return;
    QtBackend::Applying applying(backend());
    const bool read_only = sci_->isReadOnly();
    sci_->setReadOnly(false);
    const std::pair<long, long> selected = selection();
    const long first_line = sci_->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long x_offset = sci_->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
    const bool saved = sci_->SendScintilla(QsciScintillaBase::SCI_GETMODIFY) == 0;
    // The newest steps, newest first, each as the changes its Undo made.
    std::vector<std::vector<Change>> kept;
    std::size_t bytes = 0;
    while (sci_->SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0) {
      std::vector<Change> step;
      undoing_ = &step;
      sci_->SendScintilla(QsciScintillaBase::SCI_UNDO);
      undoing_ = nullptr;
      std::size_t size = 0;
      for (const Change& c : step) size += static_cast<std::size_t>(c.count) + kUndoRecordBytes;
      if (!kept.empty() && bytes + size > UNDO_BOUND / 2) {
        sci_->SendScintilla(QsciScintillaBase::SCI_REDO);
        break;
      }
      bytes += size;
      kept.push_back(std::move(step));
    }
    sci_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    undo_bytes_ = 0;
    // Each step made again: its Undo's changes taken back, last first.
    for (auto step = kept.rbegin(); step != kept.rend(); ++step) {
      sci_->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
      for (auto c = step->rbegin(); c != step->rend(); ++c) {
        if (c->insert) {
          sci_->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(c->at), c->count);
        } else {
          sci_->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(c->at), c->at);
          sci_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<uintptr_t>(c->bytes.size()), c->bytes.data());
        }
      }
      sci_->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    }
    if (saved) sci_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    sci_->SendScintilla(QsciScintillaBase::SCI_SETSEL, selected.first, selected.second);
    sci_->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, first_line);
    sci_->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, x_offset);
    sci_->setReadOnly(read_only);
  }

  // The editor's anchor and caret (from 0).
  std::pair<long, long> selection() const {
    return {sci_->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), sci_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)};
  }

  // Reports the person's move of the anchor or the caret, as they are: a selection made
  // backwards keeps its anchor at its end. A move seen while the back-end shows the model (the
  // editor tells of the moves it has made in its own time) is reported once it is done.
  void selection_moved() {
    show_status();
    const std::pair<long, long> now = selection();
    if (now == known_) {
      // A move taken back before it was told leaves nothing to wait for.
      if (behind_ && !backend().applying() && !backend().typing_queued(handle(), id()))
        if (const Window* w = model().window(handle())) show_text(w->self);
      return;
    }
    if (backend().applying()) {
      QMetaObject::invokeMethod(sci_, [this] { selection_moved(); }, Qt::QueuedConnection);
      return;
    }
    known_ = now;
    backend().report_selection(handle(), 0, static_cast<int32_t>(now.first) + 1, static_cast<int32_t>(now.second) + 1);
  }

  // The line numbers' margin holds the largest line number of the text whole: five digits wide
  // at least, a digit wider for each power of ten the text's lines reach, with Scintilla's
  // padding at the right and as much at the left (Scintilla draws a number right-aligned, and
  // what does not fit is cut off at the window's edge).
  void fit_number_margin() {
    if ((flags_ & NUMBERBAR) == 0) return;
    int digits = 1;
    for (long n = sci_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT); n >= 10; n /= 10) ++digits;
    digits = std::max(digits, MIN_NUMBER_DIGITS);
    if (digits == number_digits_) return;
    number_digits_ = digits;
    const QByteArray widest(digits, '0');
    const long text = sci_->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                          static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER),
                                          widest.constData());
    sci_->setMarginWidth(0, static_cast<int>(text) + 2 * NUMBER_PADDING);
  }

  void show_status() {
    if ((flags_ & STATUSBAR) == 0) return;
    QLabel* status = window().status_line(true);
    if (status == nullptr) return;
    int line = 0, index = 0;
    sci_->getCursorPosition(&line, &index);
    status->setText(QStringLiteral(" Line %1, Column %2").arg(line + 1).arg(index + 1));
  }

  Editor* sci_;
  bool rich_;  // a rich editor window (gives_keys_to_menus)
  // The selection the model has, or will have once the person's moves in the queue reach it.
  std::pair<long, long> known_{0, 0};
  bool behind_ = false;  // the model was not shown while the editor was ahead of it
  int32_t texts_set_ = -1;  // the model's count of whole texts set, as last shown (Object::texts_set)
  std::unique_ptr<DoubleClicks> double_clicks_;
  Tokens tokens_;
  std::vector<Style> styles_shown_;  // the token styles the editor holds, from FIRST_TOKEN_STYLE
  std::string token_text_;
  Font font_ = default_font();
  int32_t back_ = 0xFFFFFF;
  int32_t fore_ = 0;
  int32_t flags_ = 0;
  bool look_shown_ = false;
  int number_digits_ = 0;  // the digits the line numbers' margin is wide enough for (0: none)
  // About what the undo history holds: the bytes of its changes and its record of each.
  static constexpr std::size_t kUndoRecordBytes = 32;
  std::size_t undo_bytes_ = 0;
  std::vector<Change>* undoing_ = nullptr;  // the changes of the Undo keep_undo_bound makes
};

}  // namespace

std::unique_ptr<View> make_editor(WindowView& window, const Window& w, QWidget* parent) {
  return std::make_unique<EditorView>(window, w, new Editor(parent));
}

}  // namespace kesh::qt
