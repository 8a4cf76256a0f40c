// Edit controls: one line (a line edit) or several (MULTILINE=1, a plain text edit), and the
// text fields under them, which translate their texts and positions to the model's bytes.
//
// A field's text is the model's bytes (qstr: a byte that starts no UTF-8 character is one
// character of its own), and what the person copies, cuts, pastes or drops goes through the
// clipboard as the model's bytes (mime_of_bytes, bytes_of_mime), so that such a byte keeps its
// value on its way to another field or to the Code window, and comes back as itself.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <optional>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

std::string TextField::model_bytes(const QString& text) const {
  const std::string bytes = bytes_of(text);
  return crlf_ ? with_crlf(bytes) : bytes;
}

QString TextField::widget_text(std::string_view model) const {
  if (!crlf_) return qstr(model);
  std::string lf;
  lf.reserve(model.size());
  for (std::size_t i = 0; i < model.size(); ++i)
    if (!(model[i] == '\r' && i + 1 < model.size() && model[i + 1] == '\n')) lf += model[i];
  return qstr(lf);
}

std::size_t TextField::model_at(qsizetype at) const {
  const std::size_t shown = bytes_of(shown_.left(at)).size();
  if (!crlf_) return std::min(shown, model_.size());
  // The widget leaves out the CR of each CR LF, and only that: a lone line feed of the model's
  // is one byte there too.
  std::size_t model = 0;
  for (std::size_t i = 0; i < shown && model < model_.size(); ++i, ++model)
    if (model_[model] == '\r' && model + 1 < model_.size() && model_[model + 1] == '\n') ++model;
  return model;
}

void TextField::show(const Object& o) {
  QtBackend& backend = view_.backend();
  QtBackend::Applying applying(backend);
  // While the person's typing waits in the queue, the widget is ahead of the model.
  if (backend.typing_queued(view_.handle(), view_.id())) return;
  const std::string& model = o.type == "Combobox" ? o.combo_text : o.text;
  const QString want = widget_text(model);
  if (text() != want) set_text(want);
  // The widget's own limit may have cut a text the program gave the model.
  shown_ = text();
  model_ = model;
  // The model's selection in the widget's positions.
  const std::size_t n = model.size();
  const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(o.sel_start, 1) - 1), n);
  const std::size_t end = std::min<std::size_t>(start + static_cast<std::size_t>(std::max(o.sel_length, 0)), n);
  const int from = static_cast<int>(std::min(widget_text(std::string_view(model).substr(0, start)).size(), want.size()));
  const int to = static_cast<int>(std::min(widget_text(std::string_view(model).substr(0, end)).size(), want.size()));
  if (selection() != std::pair<int, int>{from, std::max(to - from, 0)}) select(from, std::max(to - from, 0));
}

void TextField::changed() {
  if (view_.backend().applying()) return;
  const QString old = shown_;
  const QString now = text();
  const qsizetype most = std::min(old.size(), now.size());
  // The part that changed ends where the caret now is, as a key or a paste leaves it: where the
  // same character stands twice ("ZZ" with one Z deleted) the text alone cannot tell which went.
  const qsizetype at = std::clamp<qsizetype>(caret(), 0, now.size());
  qsizetype suffix = 0;
  while (suffix < std::min(most, now.size() - at) && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
    ++suffix;
  qsizetype prefix = 0;
  while (prefix < std::min(most - suffix, at) && old[prefix] == now[prefix]) ++prefix;
  // Further on each side where the caret does not tell (an edit that left it elsewhere).
  while (suffix < most - prefix && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) ++suffix;
  while (prefix < most - suffix && old[prefix] == now[prefix]) ++prefix;
  // A character outside the first plane is two code units: neither end splits one.
  if (prefix > 0 && old[prefix - 1].isHighSurrogate()) --prefix;
  if (suffix > 0 && old[old.size() - suffix].isLowSurrogate()) --suffix;
  const QString removed = old.mid(prefix, old.size() - prefix - suffix);
  const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
  if (removed.isEmpty() && inserted.isEmpty()) return;
  const std::size_t from = model_at(prefix), to = model_at(old.size() - suffix);
  const std::string typed = bytes_of(inserted);
  // The model as it will be once it has the edit (the model puts CR LF for a typed line feed).
  shown_ = now;
  model_.replace(from, to - from, crlf_ ? with_crlf(typed) : typed);
  view_.backend().report_edit(view_.handle(), view_.id(), static_cast<int32_t>(from) + 1,
                              static_cast<int32_t>(to - from), typed);
}

void TextField::moved() {
  if (view_.backend().applying()) return;
  const QString now = text();
  auto [start, length] = selection();
  std::size_t from = 0, to = 0;
  if (now == shown_) {
    from = model_at(start);
    to = model_at(start + length);
  } else {
    // The widget changed its text itself (a combo box shows the item chosen): the model takes
    // that from the choice.
    from = model_bytes(now.left(start)).size();
    to = from + model_bytes(now.mid(start, length)).size();
  }
  const int32_t h = view_.handle(), id = view_.id();
  const int32_t at = static_cast<int32_t>(from) + 1, count = static_cast<int32_t>(to - from);
  // The positions are the model's as the widget expects it to be once the person's edits before
  // this move are in. When it is not (it kept less than was typed, at its length limit, or the
  // program changed the text meanwhile), the move is stale: the model keeps its own caret, which
  // the widget then shows.
  std::optional<std::string> expected;
  if (now == shown_) expected = model_;
  view_.backend().report(h, id, [h, id, at, count, expected] {
    Window* w = model().window(h);
    const Object* o = w != nullptr ? w->object(id) : nullptr;
    if (o == nullptr || (expected && (o->type == "Combobox" ? o->combo_text : o->text) != *expected)) return;
    input::select_text(h, id, at, count);
  });
}

namespace {

// The clipboard's text (or the selection's, the X windows' middle-button paste) as the model's
// bytes, shown as a field shows them.
QString clipboard_text(QClipboard::Mode mode) { return qstr(bytes_of_mime(QGuiApplication::clipboard()->mimeData(mode))); }

void set_clipboard_bytes(const std::string& bytes, QClipboard::Mode mode) {
  QGuiApplication::clipboard()->setMimeData(mime_of_bytes(bytes), mode);
}

// A one-line field's copying, cutting, pasting and dropping, by its keys, its context menu and
// the X windows' selection (what the mouse or the keys selected, pasted with the middle button),
// as the model's bytes. An event filter, so that a field the toolkit makes itself (an input box's) takes
// them too.
class LineBytes : public QObject {
 public:
  explicit LineBytes(QLineEdit* line) : QObject(line), line_(line) { line->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != line_ || passing_) return false;
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key == QKeySequence::Copy)
          copy();
        else if (key == QKeySequence::Cut)
          cut();
        else if (key == QKeySequence::Paste)
          paste(QClipboard::Clipboard);
        else if (QGuiApplication::clipboard()->supportsSelection()) {
          // What the keys selected is the selection other windows paste with the middle button,
          // as the mouse's is.
          pass(e);
          if (copies()) set_clipboard_bytes(bytes_of(line_->selectedText()), QClipboard::Selection);
        } else
          return false;
        return true;
      }
      case QEvent::ContextMenu: {
        QMenu* menu = line_->createStandardContextMenu();
        // The menu's Cut, Copy and Paste do what their keys do.
        for (QAction* action : menu->actions()) {
          if (QObject::disconnect(action, &QAction::triggered, line_, &QLineEdit::cut))
            QObject::connect(action, &QAction::triggered, this, [this] { cut(); });
          else if (QObject::disconnect(action, &QAction::triggered, line_, &QLineEdit::copy))
            QObject::connect(action, &QAction::triggered, this, [this] { copy(); });
          else if (QObject::disconnect(action, &QAction::triggered, line_, &QLineEdit::paste))
            QObject::connect(action, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (!QGuiApplication::clipboard()->supportsSelection()) return false;
        const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
        if (button == Qt::MiddleButton && !line_->isReadOnly()) {
          line_->deselect();
          paste(QClipboard::Selection);
          return true;
        }
        if (button != Qt::LeftButton) return false;
        // What the mouse selected is the selection other windows paste with the middle button.
        pass(e);
        if (copies()) set_clipboard_bytes(bytes_of(line_->selectedText()), QClipboard::Selection);
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(e);
        if (line_->isReadOnly() || drop->mimeData() == nullptr) return false;
        // The field places a drop of the dropped bytes as it places any drop.
        QMimeData data;
        data.setText(qstr(bytes_of_mime(drop->mimeData())));
        QDropEvent same(drop->position(), drop->possibleActions(), &data, drop->buttons(), drop->modifiers());
        same.setDropAction(drop->dropAction());
        pass(&same);
        drop->setDropAction(same.dropAction());
        drop->setAccepted(same.isAccepted());
        return true;
      }
      default:
        return false;
    }
  }

 private:
  void pass(QEvent* e) {
    passing_ = true;
    QCoreApplication::sendEvent(line_, e);
    passing_ = false;
  }
  // A password is never copied.
  bool copies() const { return line_->hasSelectedText() && line_->echoMode() == QLineEdit::Normal; }
  void copy() {
    if (copies()) set_clipboard_bytes(bytes_of(line_->selectedText()), QClipboard::Clipboard);
  }
  void cut() {
    if (line_->isReadOnly() || !copies()) return;
    copy();
    line_->del();
  }
  void paste(QClipboard::Mode mode) {
    if (line_->isReadOnly()) return;
    const QString text = clipboard_text(mode);
    if (!text.isEmpty() || line_->hasSelectedText()) line_->insert(text);
  }

  QLineEdit* line_;
  bool passing_ = false;
};

// A multi-line edit: its selection goes to the clipboard as the model's bytes (CR LF lines), and
// what is pasted or dropped comes in as the bytes it carries.
class PlainTextEdit : public QPlainTextEdit {
 public:
  explicit PlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}
  std::function<std::string(const QString&)> to_model;
  std::function<QString(std::string_view)> to_widget;

 protected:
  QMimeData* createMimeDataFromSelection() const override {
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return mime_of_bytes(to_model(selected));
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (isReadOnly() || source == nullptr) return;
    textCursor().insertText(to_widget(bytes_of_mime(source)));
    ensureCursorVisible();
  }
};

}  // namespace

void carry_bytes(QLineEdit* line) { new LineBytes(line); }

namespace {

class LineField : public TextField {
 public:
  LineField(View& view, QLineEdit* line) : TextField(view, false), line_(line) {
    carry_bytes(line);
    QObject::connect(line, &QLineEdit::textEdited, line, [this] { changed(); });
    QObject::connect(line, &QLineEdit::cursorPositionChanged, line, [this] { moved(); });
    QObject::connect(line, &QLineEdit::selectionChanged, line, [this] { moved(); });
  }

  void type(const QString& text, bool whole) override {
    if (whole) line_->selectAll();
    line_->insert(text);
  }

 protected:
  QString text() const override { return line_->text(); }
  void set_text(const QString& text) override { line_->setText(text); }
  int caret() const override { return line_->cursorPosition(); }
  std::pair<int, int> selection() const override {
    if (!line_->hasSelectedText()) return {line_->cursorPosition(), 0};
    return {line_->selectionStart(), static_cast<int>(line_->selectedText().size())};
  }
  void select(int start, int length) override {
    if (length > 0)
      line_->setSelection(start, length);
    else
      line_->setCursorPosition(start);
  }

 private:
  QLineEdit* line_;
};

class PlainField : public TextField {
 public:
  PlainField(View& view, PlainTextEdit* edit) : TextField(view, true), edit_(edit) {
    edit->to_model = [this](const QString& text) { return model_bytes(text); };
    edit->to_widget = [this](std::string_view bytes) { return widget_text(bytes); };
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { changed(); });
    QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, [this] { moved(); });
    QObject::connect(edit, &QPlainTextEdit::selectionChanged, edit, [this] { moved(); });
  }

  void type(const QString& text, bool whole) override {
    QTextCursor cursor = edit_->textCursor();
    if (whole) cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    edit_->setTextCursor(cursor);
  }

 protected:
  QString text() const override { return edit_->toPlainText(); }
  void set_text(const QString& text) override { edit_->setPlainText(text); }
  int caret() const override { return edit_->textCursor().position(); }
  std::pair<int, int> selection() const override {
    const QTextCursor cursor = edit_->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
  }
  void select(int start, int length) override {
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
  }

 private:
  QPlainTextEdit* edit_;
};

Qt::Alignment alignment_of(const Object& o) {
  const std::string a = o.property("ALIGNMENT");
  if (a == "1") return Qt::AlignHCenter;
  if (a == "2") return Qt::AlignRight;
  return Qt::AlignLeft;
}

class EditView : public View {
 public:
  EditView(WindowView& window, const Object& o, QWidget* widget) : View(window, o, widget) {}

  bool reports_clicks() const override { return false; }
  bool reports_double_clicks() const override { return false; }
  bool uses_keys() const override { return true; }

  bool act(const Action& a, const Object& o) override {
    if (a.kind != Action::Kind::Type && a.kind != Action::Kind::Fill) return View::act(a, o);
    if (!widget()->isEnabled()) return false;
    field_->type(qstr(a.text), a.kind == Action::Kind::Fill);
    return true;
  }

 protected:
  void show_text(const Object& o) override { field_->show(o); }
  bool has_field() const override { return true; }

  std::unique_ptr<TextField> field_;
};

class LineEditView : public EditView {
 public:
  LineEditView(WindowView& window, const Object& o, QLineEdit* line) : EditView(window, o, line), line_(line) {
    line->setAlignment(alignment_of(o) | Qt::AlignVCenter);
    line->setFrame(o.property("BORDERSTYLE") != "0");
    field_ = line_field(*this, line);
  }

 protected:
  void show_look(const Window& w, const Object& o) override {
    EditView::show_look(w, o);
    line_->setEchoMode(o.password_char != 0 ? QLineEdit::Password : QLineEdit::Normal);
    line_->setMaxLength(o.max_length > 0 ? o.max_length : 32767);
  }

 private:
  QLineEdit* line_;
};

class TextEditView : public EditView {
 public:
  TextEditView(WindowView& window, const Object& o, PlainTextEdit* edit) : EditView(window, o, edit) {
    edit->setTabChangesFocus(true);
    edit->setFrameShape(o.property("BORDERSTYLE") == "0" ? QFrame::NoFrame : QFrame::StyledPanel);
    const int bars = parse_int(o.property("SCROLLBARS")).value_or(0);
    set_scroll_bars(edit, bars);
    edit->setLineWrapMode((bars & 1) != 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    field_ = std::make_unique<PlainField>(*this, edit);
  }
};

}  // namespace

std::unique_ptr<TextField> line_field(View& view, QLineEdit* line) {
  return std::make_unique<LineField>(view, line);
}

std::unique_ptr<View> make_edit(WindowView& window, const Window&, const Object& o) {
  if (o.type != "Edit") return nullptr;
  if (o.multiline) return std::make_unique<TextEditView>(window, o, new PlainTextEdit(window.client()));
  return std::make_unique<LineEditView>(window, o, new QLineEdit(window.client()));
}

}  // namespace kesh::qt
