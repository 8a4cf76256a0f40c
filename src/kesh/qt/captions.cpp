// Captions in their controls: whether a caption shows whole in the room its control gives it,
// and a label that shows what does not fit with a sign.
//
// A label wraps its caption at blanks (unless its alignment says one line) within its width and
// shows as many lines as its height holds; a button, check box, radio button or group box shows
// its caption on one line beside its box or within its frame, as the style draws it. A label
// whose caption does not fit shows the lines that fit, the last one cut with an ellipsis (a file
// name keeps its end, the file's own name), and the whole caption as its tool tip.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>
#include <vector>

#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

namespace {

// One line of a caption as a label lays it out: where it starts in the caption, and its text.
struct Line {
  int start;
  QString text;
};

// The caption's lines as a label lays them out in `width`: wrapped at blanks when `wrap`, else at
// its line feeds only.
std::vector<Line> laid_out(const QString& text, const QFont& font, int width, bool wrap) {
  QString one = text;
  one.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(one, font);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
  layout.setTextOption(option);
  std::vector<Line> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    QString part = one.mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator)) part.chop(1);
    lines.push_back({line.textStart(), part});
  }
  layout.endLayout();
  return lines;
}

bool is_separator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// A text cut to `width` with an ellipsis where characters are left out. A text that names a file
// (it holds a folder separator) keeps its end, the file's own name, and loses characters before
// it, at a separator where it can: "/home/…/prog/Main.cls". Other text keeps its beginning.
QString cut_to(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  if (std::none_of(text.begin(), text.end(), is_separator)) return metrics.elidedText(text, Qt::ElideRight, width);
  const QString dots(QChar(0x2026));
  // The first folder ("/home/", "C:\") stays in front when there is room for it.
  int first = 0;
  while (first < text.size() && is_separator(text[first])) ++first;
  while (first < text.size() && !is_separator(text[first])) ++first;
  const QString head = text.left(std::min<int>(first + 1, static_cast<int>(text.size())));
  for (const QString& front : {head, QString()})
    for (int i = static_cast<int>(head.size()); i < text.size(); ++i) {
      if (!is_separator(text[i])) continue;
      const QString shown = front + dots + text.mid(i);
      if (metrics.horizontalAdvance(shown) <= width) return shown;
    }
  return metrics.elidedText(text, Qt::ElideLeft, width);
}

bool label_fits(const QLabel* label) {
  const auto* captioned = dynamic_cast<const CaptionLabel*>(label);
  const QString text = captioned != nullptr ? captioned->caption() : label->text();
  if (text.isEmpty()) return true;
  const QRect room = label->contentsRect();
  const QFontMetrics metrics(label->font());
  if (!label->wordWrap()) {
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (metrics.horizontalAdvance(line) > room.width()) return false;
    return metrics.lineSpacing() * static_cast<int>(text.count(QLatin1Char('\n')) + 1) <= room.height() + 1;
  }
  // A word wider than the label cannot be wrapped: it is cut across.
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    if (metrics.horizontalAdvance(word) > room.width()) return false;
  const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), text);
  return needed.height() <= room.height() + 1;
}

// The style's measures where they decide whether a caption fits: a check box's or radio button's
// box and the gap before its caption as on the desktop the dialogs were designed for (a 13-pixel
// box, its caption 16 pixels from the control's left edge), where the toolkit's own style puts
// the caption a few pixels further right.
class ClassicMetrics : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return BOX;
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return GAP;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

 private:
  static constexpr int BOX = 13, GAP = 3;
};

}  // namespace

void use_classic_metrics() {
  if (dynamic_cast<ClassicMetrics*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new ClassicMetrics(QApplication::style()->name()));
}

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {}

// A label that names itself as its field is told of its own end by the toolkit, too late: it lets
// go of itself first.
CaptionLabel::~CaptionLabel() { setBuddy(nullptr); }

void CaptionLabel::set_caption(const QString& caption, bool access_keys) {
  const bool marked = access_keys && access_key(bytes_of(caption)) != 0;
  marked_ = marked ? caption : QString();
  caption_ = marked ? qstr(strip_access_keys(bytes_of(caption))) : caption;
  // The toolkit shows and takes a label's access key only when the label names a field; which
  // field is decided when the key is pressed (event).
  setBuddy(marked ? this : nullptr);
  refit();
}

bool CaptionLabel::event(QEvent* e) {
  if (e->type() != QEvent::Shortcut || marked_.isEmpty()) return QLabel::event(e);
  // The next control after the label, in the window's order, that the Tab key stops at.
  QWidget* top = window();
  for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain())
    if (w->window() == top && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
        w->isVisibleTo(top)) {
      w->setFocus(Qt::ShortcutFocusReason);
      break;
    }
  return true;
}

void CaptionLabel::set_wrapping(bool wrap) {
  wrap_ = wrap;
  refit();
}

void CaptionLabel::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  refit();
}

void CaptionLabel::showEvent(QShowEvent* e) {
  QLabel::showEvent(e);
  refit();
}

void CaptionLabel::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::FontChange) refit();
}

void CaptionLabel::refit() {
  if (refitting_) return;
  refitting_ = true;
  setWordWrap(wrap_);
  setText(marked_.isEmpty() ? caption_ : marked_);
  setToolTip(QString());
  // Hidden labels (many hold a window's state) keep their captions as they are until shown.
  const bool shown = !isHidden() && !contentsRect().isEmpty();
  if (shown && !label_fits(this)) {
    // The lines that fit, the last one holding the rest of the caption cut with an ellipsis.
    const QRect room = contentsRect();
    const QFontMetrics metrics(font());
    const int width = std::max(room.width(), 1);
    const std::vector<Line> lines = laid_out(caption_, font(), width, wrap_);
    const int count = static_cast<int>(lines.size());
    const int rows = std::clamp((room.height() + 1) / std::max(metrics.lineSpacing(), 1), 1, count);
    QStringList out;
    for (int i = 0; i < rows; ++i) {
      QString line = lines[static_cast<std::size_t>(i)].text;
      // The last row holds the rest of the caption as it is written (a line feed in it shows as
      // a blank): a line broken inside a word is not joined again with a blank.
      if (i == rows - 1 && rows < count) {
        line = caption_.mid(lines[static_cast<std::size_t>(i)].start);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
      }
      out.append(cut_to(line, metrics, width));
    }
    setWordWrap(false);
    QString text = out.join(QLatin1Char('\n'));
    // A cut caption shows no access key: an ampersand of its own text shows as itself.
    if (!marked_.isEmpty()) text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    setText(text);
    setToolTip(caption_);
  }
  refitting_ = false;
}

bool caption_shows_whole(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label_fits(label);
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
    if (box->title().isEmpty()) return true;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return title.right() < box->width();
  }
  const auto* button = qobject_cast<const QAbstractButton*>(widget);
  if (button == nullptr || button->text().isEmpty()) return true;
  const int text = button->fontMetrics().horizontalAdvance(qstr(strip_access_keys(bytes_of(button->text()))));
  if (qobject_cast<const QPushButton*>(button) != nullptr) {
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return text + margin <= button->width();
  }
  // A check box or radio button: its caption begins after the box and the gap beside it.
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const bool check = qobject_cast<const QCheckBox*>(button) != nullptr;
  const QRect contents = button->style()->subElementRect(
      check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
  return text <= contents.width();
}

}  // namespace kesh::qt
