// Edit controls: one line (a line edit) or several (MULTILINE=1, a plain text edit), and the
// translation of their texts and positions to the model's bytes.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

namespace {

// The model's bytes of a widget text.
std::string model_bytes(const QString& text, bool crlf) {
  std::string bytes = bytes_of(text);
  return crlf ? with_crlf(bytes) : bytes;
}

std::size_t model_size(const QString& text, bool crlf) { return model_bytes(text, crlf).size(); }

}  // namespace

QString TextField::widget_text(std::string_view model) const {
  if (!crlf_) return qstr(model);
  std::string lf;
  lf.reserve(model.size());
  for (std::size_t i = 0; i < model.size(); ++i)
    if (!(model[i] == '\r' && i + 1 < model.size() && model[i + 1] == '\n')) lf += model[i];
  return qstr(lf);
}

void TextField::changed(const QString& now) {
  if (view_.backend().applying()) return;
  const QString old = shown_;
  shown_ = now;
  const qsizetype most = std::min(old.size(), now.size());
  qsizetype prefix = 0;
  while (prefix < most && old[prefix] == now[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < most - prefix && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
    ++suffix;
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

void TextField::selected(const QString& text, int start, int length) {
  if (view_.backend().applying()) return;
  const int32_t h = view_.handle(), id = view_.id();
  const int32_t from = static_cast<int32_t>(model_size(text.left(start), crlf_)) + 1;
  const int32_t count = static_cast<int32_t>(model_size(text.mid(start, length), crlf_));
  view_.backend().report(h, id, [h, id, from, count] { input::select_text(h, id, from, count); });
}

std::pair<int, int> TextField::selection(const QString& text, const Object& o) const {
  const std::string& model = o.type == "Combobox" ? o.combo_text : o.text;
  const std::size_t n = model.size();
  const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(o.sel_start, 1) - 1), n);
  const std::size_t end = std::min<std::size_t>(start + static_cast<std::size_t>(std::max(o.sel_length, 0)), n);
  const int from = static_cast<int>(std::min(widget_text(std::string_view(model).substr(0, start)).size(), text.size()));
  const int to = static_cast<int>(std::min(widget_text(std::string_view(model).substr(0, end)).size(), text.size()));
  return {from, std::max(to - from, 0)};
}

namespace {

Qt::Alignment alignment_of(const Object& o) {
  const std::string a = o.property("ALIGNMENT");
  if (a == "1") return Qt::AlignHCenter;
  if (a == "2") return Qt::AlignRight;
  return Qt::AlignLeft;
}

class LineEditView : public View {
 public:
  LineEditView(WindowView& window, const Object& o, QLineEdit* line)
      : View(window, o, line), line_(line), field_(*this, false) {
    line->setAlignment(alignment_of(o) | Qt::AlignVCenter);
    line->setFrame(o.property("BORDERSTYLE") != "0");
    QObject::connect(line, &QLineEdit::textEdited, line, [this](const QString& now) { field_.changed(now); });
    QObject::connect(line, &QLineEdit::cursorPositionChanged, line, [this] { report_selection(); });
    QObject::connect(line, &QLineEdit::selectionChanged, line, [this] { report_selection(); });
  }

  bool reports_clicks() const override { return false; }
  bool reports_double_clicks() const override { return false; }
  bool uses_keys() const override { return true; }

  bool act(const Action& a, const Object& o) override {
    if (a.kind != Action::Kind::Type && a.kind != Action::Kind::Fill) return View::act(a, o);
    if (!line_->isEnabled()) return false;
    if (a.kind == Action::Kind::Fill) line_->selectAll();
    line_->insert(qstr(a.text));
    return true;
  }

 protected:
  void show_text(const Object& o) override {
    QtBackend::Applying applying(backend());
    if (backend().typing_queued(handle(), id())) return;
    const QString want = field_.widget_text(o.text);
    if (line_->text() != want) line_->setText(want);
    field_.shown(want);
    auto [start, length] = field_.selection(want, o);
    const int now_start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    const int now_length = line_->hasSelectedText() ? static_cast<int>(line_->selectedText().size()) : 0;
    if (now_start == start && now_length == length) return;
    if (length > 0)
      line_->setSelection(start, length);
    else
      line_->setCursorPosition(start);
  }

  void show_look(const Window& w, const Object& o) override {
    View::show_look(w, o);
    line_->setEchoMode(o.password_char != 0 ? QLineEdit::Password : QLineEdit::Normal);
    line_->setMaxLength(o.max_length > 0 ? o.max_length : 32767);
  }

  bool has_field() const override { return true; }

 private:
  void report_selection() {
    if (backend().applying()) return;
    const bool selected = line_->hasSelectedText();
    field_.selected(line_->text(), selected ? line_->selectionStart() : line_->cursorPosition(),
                    selected ? static_cast<int>(line_->selectedText().size()) : 0);
  }

  QLineEdit* line_;
  TextField field_;
};

class TextEditView : public View {
 public:
  TextEditView(WindowView& window, const Object& o, QPlainTextEdit* edit)
      : View(window, o, edit), edit_(edit), field_(*this, true) {
    edit->setTabChangesFocus(true);
    edit->setFrameShape(o.property("BORDERSTYLE") == "0" ? QFrame::NoFrame : QFrame::StyledPanel);
    const int bars = parse_int(o.property("SCROLLBARS")).value_or(0);
    edit->setHorizontalScrollBarPolicy((bars & 1) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy((bars & 2) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode((bars & 1) != 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { field_.changed(edit_->toPlainText()); });
    QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, [this] { report_selection(); });
    QObject::connect(edit, &QPlainTextEdit::selectionChanged, edit, [this] { report_selection(); });
  }

  bool reports_clicks() const override { return false; }
  bool reports_double_clicks() const override { return false; }
  bool uses_keys() const override { return true; }

  bool act(const Action& a, const Object& o) override {
    if (a.kind != Action::Kind::Type && a.kind != Action::Kind::Fill) return View::act(a, o);
    if (!edit_->isEnabled()) return false;
    QTextCursor cursor = edit_->textCursor();
    if (a.kind == Action::Kind::Fill) cursor.select(QTextCursor::Document);
    cursor.insertText(qstr(a.text));
    edit_->setTextCursor(cursor);
    return true;
  }

 protected:
  void show_text(const Object& o) override {
    QtBackend::Applying applying(backend());
    if (backend().typing_queued(handle(), id())) return;
    const QString want = field_.widget_text(o.text);
    if (edit_->toPlainText() != want) edit_->setPlainText(want);
    field_.shown(want);
    auto [start, length] = field_.selection(want, o);
    QTextCursor cursor = edit_->textCursor();
    if (cursor.selectionStart() == start && cursor.selectionEnd() - cursor.selectionStart() == length)
      return;
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
  }

  bool has_field() const override { return true; }

 private:
  void report_selection() {
    if (backend().applying()) return;
    const QTextCursor cursor = edit_->textCursor();
    field_.selected(edit_->toPlainText(), cursor.selectionStart(),
                    cursor.selectionEnd() - cursor.selectionStart());
  }

  QPlainTextEdit* edit_;
  TextField field_;
};

}  // namespace

std::unique_ptr<View> make_edit(WindowView& window, const Window&, const Object& o) {
  if (o.type != "Edit") return nullptr;
  if (o.multiline) return std::make_unique<TextEditView>(window, o, new QPlainTextEdit(window.client()));
  return std::make_unique<LineEditView>(window, o, new QLineEdit(window.client()));
}

}  // namespace kesh::qt
