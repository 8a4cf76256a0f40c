// Edit controls: one line (a line edit) or several (MULTILINE=1, a plain text edit), and the
// text fields under them, which translate their texts and positions to the model's bytes.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

namespace {

// The model's bytes of a widget text.
std::size_t model_size(const QString& text, bool crlf) {
  const std::string bytes = bytes_of(text);
  return crlf ? with_crlf(bytes).size() : bytes.size();
}

}  // namespace

QString TextField::widget_text(std::string_view model) const {
  if (!crlf_) return qstr(model);
  std::string lf;
  lf.reserve(model.size());
  for (std::size_t i = 0; i < model.size(); ++i)
    if (!(model[i] == '\r' && i + 1 < model.size() && model[i + 1] == '\n')) lf += model[i];
  return qstr(lf);
}

void TextField::show(const Object& o) {
  QtBackend& backend = view_.backend();
  QtBackend::Applying applying(backend);
  // While the person's typing waits in the queue, the widget is ahead of the model.
  if (backend.typing_queued(view_.handle(), view_.id())) return;
  const std::string& model = o.type == "Combobox" ? o.combo_text : o.text;
  const QString want = widget_text(model);
  if (text() != want) set_text(want);
  shown_ = want;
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
  shown_ = now;
  const qsizetype most = std::min(old.size(), now.size());
  qsizetype prefix = 0;
  while (prefix < most && old[prefix] == now[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < most - prefix && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) ++suffix;
  // A character outside the first plane is two code units: neither end splits one.
  if (prefix > 0 && old[prefix - 1].isHighSurrogate()) --prefix;
  if (suffix > 0 && old[old.size() - suffix].isLowSurrogate()) --suffix;
  const QString removed = old.mid(prefix, old.size() - prefix - suffix);
  const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
  if (removed.isEmpty() && inserted.isEmpty()) return;
  view_.backend().report_edit(view_.handle(), view_.id(),
                              static_cast<int32_t>(model_size(old.left(prefix), crlf_)) + 1,
                              static_cast<int32_t>(model_size(removed, crlf_)), bytes_of(inserted));
}

void TextField::moved() {
  if (view_.backend().applying()) return;
  const QString now = text();
  auto [start, length] = selection();
  const int32_t h = view_.handle(), id = view_.id();
  const int32_t from = static_cast<int32_t>(model_size(now.left(start), crlf_)) + 1;
  const int32_t count = static_cast<int32_t>(model_size(now.mid(start, length), crlf_));
  view_.backend().report(h, id, [h, id, from, count] { input::select_text(h, id, from, count); });
}

namespace {

class LineField : public TextField {
 public:
  LineField(View& view, QLineEdit* line) : TextField(view, false), line_(line) {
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
  PlainField(View& view, QPlainTextEdit* edit) : TextField(view, true), edit_(edit) {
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
  TextEditView(WindowView& window, const Object& o, QPlainTextEdit* edit) : EditView(window, o, edit) {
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
  if (o.multiline) return std::make_unique<TextEditView>(window, o, new QPlainTextEdit(window.client()));
  return std::make_unique<LineEditView>(window, o, new QLineEdit(window.client()));
}

}  // namespace kesh::qt
