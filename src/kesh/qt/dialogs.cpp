// Boxes and common dialogs: the toolkit's own message box, input dialog (a list view for the
// list box), font, colour and print dialogs, the environment's own file dialog
// (file_dialog.cpp), and dragging a rectangle over a window.
//
// Each is modal over the model's active window. When the script standing in for the person gives
// the answer (stand_in.h), the dialog is shown all the same: a message, input or list box gets
// the answer as the person gives it (its text typed, its item chosen, its button pressed); a
// common dialog is closed again and the script's choice is the answer.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRubberBand>
#include <QStringListModel>
#include <QTimer>

#include <memory>

#include "kesh/stand_in.h"

#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

namespace {

// Shows a dialog modally; with the script answering, `answer` runs as soon as it shows.
int run(QDialog& dialog, const std::function<void()>& answer) {
  if (answer) QTimer::singleShot(0, &dialog, answer);
  return dialog.exec();
}

// Runs a common dialog: the person's answer read from it once accepted, or, when the script
// gives the answer, that one, the dialog closed again as soon as it shows.
template <typename T>
std::optional<T> choose(QDialog& dialog, const std::optional<T>* given,
                        const std::function<std::optional<T>()>& person) {
  if (given == nullptr) return dialog.exec() == QDialog::Accepted ? person() : std::nullopt;
  run(dialog, [&] { dialog.reject(); });
  return *given;
}

QMessageBox::Icon icon_of(int32_t flags) {
  switch (flags & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

BoxReply message_box(QWidget* parent, const BoxRequest& r, const BoxReply* given) {
  QMessageBox box(parent);
  box.setWindowTitle(readable(r.title));
  box.setText(qstr(r.text));
  box.setIcon(icon_of(r.flags));
  std::vector<QPushButton*> buttons;
  for (const std::string& caption : r.buttons) {
    QPushButton* b = box.addButton(qstr(caption), QMessageBox::ActionRole);
    buttons.push_back(b);
    if (equal_fold(strip_access_keys(caption), "Cancel")) box.setEscapeButton(b);
  }
  const std::size_t preferred = static_cast<std::size_t>((r.flags >> 8) & 0xF);
  if (preferred < buttons.size()) box.setDefaultButton(buttons[preferred]);
  run(box, given != nullptr ? std::function<void()>([&] {
    const BoxReply& answer = *given;
    if (answer.button >= 1 && answer.button <= static_cast<int32_t>(buttons.size()))
      buttons[static_cast<std::size_t>(answer.button - 1)]->click();
    else
      box.reject();
  }) : std::function<void()>());
  BoxReply reply;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) reply.button = static_cast<int32_t>(i) + 1;
  if (buttons.empty() && box.clickedButton() != nullptr) reply.button = 1;
  return reply;
}

// The list box's list: it takes the keys as the environment's lists do, opens with no row chosen
// (the toolkit's dialog would choose the first item equal to its empty text, an empty line), and
// OK is enabled only while a row is chosen. Null when the dialog shows no list.
QListView* chooser_list(QInputDialog& dialog, QDialogButtonBox* box) {
  QListView* view = dialog.findChild<QListView*>();
  QPushButton* ok = box != nullptr ? box->button(QDialogButtonBox::Ok) : nullptr;
  if (view == nullptr || ok == nullptr) return view;
  take_list_keys(view);
  QItemSelectionModel* rows = view->selectionModel();
  auto follow = [rows, ok] { ok->setEnabled(rows->currentIndex().isValid() && rows->hasSelection()); };
  QObject::connect(rows, &QItemSelectionModel::currentChanged, ok, follow);
  QObject::connect(rows, &QItemSelectionModel::selectionChanged, ok, follow);
  // The dialog makes its choice as it shows: it is undone as soon as the dialog is shown.
  QTimer::singleShot(0, view, [rows, follow] {
    rows->clear();
    follow();
  });
  return view;
}

// The input box and the list box: the first caption names the OK button, the second the
// Cancel button.
BoxReply input_box(QWidget* parent, const BoxRequest& r, const BoxReply* given) {
  const bool list = r.kind == BoxRequest::Kind::List;
  QInputDialog dialog(parent);
  dialog.setWindowTitle(readable(r.title));
  dialog.setLabelText(qstr(r.text));
  if (list) {
    QStringList items;
    for (const std::string& item : r.items) items << qstr(item);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
  } else {
    dialog.setTextValue(qstr(r.input));
    if (auto* line = dialog.findChild<QLineEdit*>()) carry_bytes(line);
  }
  if (!r.buttons.empty()) dialog.setOkButtonText(qstr(r.buttons[0]));
  if (r.buttons.size() > 1) dialog.setCancelButtonText(qstr(r.buttons[1]));
  int32_t pressed = 0;
  QDialogButtonBox* box = dialog.findChild<QDialogButtonBox*>();
  if (box != nullptr)
    QObject::connect(box, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* b) {
      pressed = box->buttonRole(b) == QDialogButtonBox::AcceptRole ? 1 : 2;
    });
  QListView* rows = list ? chooser_list(dialog, box) : nullptr;
  run(dialog, given != nullptr ? std::function<void()>([&] {
    const BoxReply& answer = *given;
    QPushButton* ok = box != nullptr ? box->button(QDialogButtonBox::Ok) : nullptr;
    QPushButton* cancel = box != nullptr ? box->button(QDialogButtonBox::Cancel) : nullptr;
    if (answer.button == 0 || ok == nullptr || cancel == nullptr) {
      dialog.reject();
      return;
    }
    if (!list || !answer.text.empty()) dialog.setTextValue(qstr(answer.text));
    // A script may press OK of a list box with no item chosen, which a person cannot.
    if (answer.button == 1 && !ok->isEnabled()) {
      pressed = 1;
      dialog.accept();
      return;
    }
    (answer.button == 1 ? ok : cancel)->click();
  }) : std::function<void()>());
  BoxReply reply;
  reply.button = pressed;
  // A list box gives the item of its chosen row (the item's own bytes, not the row as shown),
  // none when no row is chosen.
  if (pressed != 0 && rows != nullptr) {
    const int row = rows->currentIndex().isValid() && rows->selectionModel()->hasSelection() ? rows->currentIndex().row() : -1;
    reply.text = row >= 0 && row < static_cast<int>(r.items.size()) ? r.items[static_cast<std::size_t>(row)] : std::string();
  } else if (pressed != 0) {
    reply.text = bytes_of(dialog.textValue());
  }
  return reply;
}

// Follows the person's drag of a rectangle in a client area: pressed inside it, the rectangle
// moves with the mouse, or, pressed on one of the eight sizing handles (squares of `handle`
// pixels inside its corners and the middles of its sides), the edges of that handle follow it;
// letting go ends the drag. What the drag gives is held to the bounds and the least size
// (held_tracked). A press outside, another button or Escape leaves the rectangle as it was.
class Tracker : public QObject {
 public:
  Tracker(QWidget* client, QRubberBand& band, const Rect& rect, const Rect& bounds, Size least, int handle,
          QEventLoop& loop)
      : client_(client), band_(band), rect_(rect), bounds_(bounds), least_(least), handle_(std::max(handle, 1)),
        loop_(loop) {
    band_.setGeometry(shown());
  }

  Rect rect() const { return rect_; }
  bool accepted = false;

  // The drag starts at a point of the client area.
  void press(QPoint p) {
    dragging_ = true;
    start_ = p;
    start_rect_ = rect_;
    edges_ = handle_at(p);
  }

  // The mouse is at a point of the client area while the drag goes on.
  void move_to(QPoint p) {
    const QPoint d = p - start_;
    Rect r = start_rect_;
    if (edges_ == 0) {
      r.x += d.x();
      r.y += d.y();
    }
    if (edges_ & LEFT) r.x += d.x(), r.width -= d.x();
    if (edges_ & RIGHT) r.width += d.x();
    if (edges_ & TOP) r.y += d.y(), r.height -= d.y();
    if (edges_ & BOTTOM) r.height += d.y();
    rect_ = held_tracked(start_rect_, r, bounds_, least_);
    band_.setGeometry(shown());
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        const QPoint p = at(e);
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton || !shown().contains(p)) {
          loop_.quit();
          return true;
        }
        press(p);
        return true;
      }
      case QEvent::MouseMove:
        if (!dragging_) return false;
        move_to(at(e));
        return true;
      case QEvent::MouseButtonRelease:
        if (!dragging_) return false;
        accepted = true;
        loop_.quit();
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) loop_.quit();
        return true;
      default:
        return false;
    }
  }

 private:
  QPoint at(QEvent* e) const { return client_->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()); }

  // The rectangle as the band shows it and the mouse finds it: at least one pixel each way.
  QRect shown() const { return QRect(rect_.x, rect_.y, std::max(rect_.width, 1), std::max(rect_.height, 1)); }

  enum Edge { LEFT = 1, RIGHT = 2, TOP = 4, BOTTOM = 8 };

  // The edges the handle at `p` sizes, 0 when `p` is on no handle. A handle is hit a pixel or two
  // around its square too, as a person aims at so small a mark; where handles of a small
  // rectangle overlap, the one whose middle is nearest wins.
  int handle_at(QPoint p) const {
    const QRect r = shown();
    const int s = handle_, hs = s / 2, x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int hx = x1 + r.width() / 2, hy = y1 + r.height() / 2;
    struct Handle {
      int edges;
      QRect square;
    };
    const auto square = [&](int left, int top, int right, int bottom) {
      return QRect(QPoint(left, top), QPoint(std::max(left, right), std::max(top, bottom)));
    };
    // The columns (left, middle, right) and rows (top, middle, bottom) the handles lie in, each
    // clipped into the rectangle.
    const int lright = std::min(x1 + s - 1, x2), mleft = std::max(hx - hs, x1), mright = std::min(hx + hs - 1, x2);
    const int rleft = std::max(x2 - s + 1, x1), tbottom = std::min(y1 + s - 1, y2);
    const int mtop = std::max(hy - hs, y1), mbottom = std::min(hy + hs - 1, y2), btop = std::max(y2 - s + 1, y1);
    const Handle handles[] = {
        {LEFT | TOP, square(x1, y1, lright, tbottom)},      {TOP, square(mleft, y1, mright, tbottom)},
        {RIGHT | TOP, square(rleft, y1, x2, tbottom)},      {LEFT, square(x1, mtop, lright, mbottom)},
        {RIGHT, square(rleft, mtop, x2, mbottom)},          {LEFT | BOTTOM, square(x1, btop, lright, y2)},
        {BOTTOM, square(mleft, btop, mright, y2)},          {RIGHT | BOTTOM, square(rleft, btop, x2, y2)},
    };
    constexpr int AROUND = 2;
    int edges = 0, nearest = 0;
    for (const Handle& h : handles) {
      if (!h.square.adjusted(-AROUND, -AROUND, AROUND, AROUND).contains(p)) continue;
      const int distance = (h.square.center() - p).manhattanLength();
      if (edges == 0 || distance < nearest) edges = h.edges, nearest = distance;
    }
    return edges;
  }

  QWidget* client_;
  QRubberBand& band_;
  Rect rect_, bounds_;
  Size least_;
  int handle_;
  QEventLoop& loop_;
  QPoint start_;
  Rect start_rect_;
  bool dragging_ = false;
  int edges_ = 0;
};

// A family chosen in the font dialog shows in the style picked before (regular, bold, italic),
// whatever that style is called in the new family: the dialog itself keeps a style only by its
// name and otherwise takes the family's first one, so that going from a "Regular" family to one
// whose plain style is "Book" would pick its "Oblique".
void keep_style_across_families(QFontDialog& dialog, bool bold, bool italic) {
  struct Picked {
    QString family;
    bool bold, italic;
  };
  auto picked = std::make_shared<Picked>(Picked{dialog.currentFont().family(), bold, italic});
  auto same = [picked](const QFont& f) {
    return (f.weight() >= QFont::DemiBold) == picked->bold && (f.style() != QFont::StyleNormal) == picked->italic;
  };
  // Queued: the dialog is done with its own lists' change before its font is set again.
  QObject::connect(
      &dialog, &QFontDialog::currentFontChanged, &dialog,
      [&dialog, picked, same](const QFont& font) {
        if (font.family() == picked->family) {
          // A style picked within the family.
          picked->bold = font.weight() >= QFont::DemiBold;
          picked->italic = font.style() != QFont::StyleNormal;
          return;
        }
        picked->family = font.family();
        if (same(font)) return;
        for (const QString& style : QFontDatabase::styles(font.family())) {
          const QFont styled = QFontDatabase::font(font.family(), style, font.pointSize());
          if (!same(styled)) continue;
          dialog.setCurrentFont(styled);
          return;
        }
      },
      Qt::QueuedConnection);
}

// A font is its family, size, boldness and slant: the dialog's effects (strikeout, underline)
// and its writing system, which no font keeps, are not offered. They are the dialog's check
// boxes and the list beside the family lists, and the label that names that list. The sample
// shared their row and takes no room of its own, so it is given the height it shows its text
// in. The mark font is the back-end's own, not a family to choose: the family list, which the
// dialog fills anew whenever its font is set, leaves it out.
void offer_only_kept_choices(QFontDialog& dialog) {
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
    box->hide();
    if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget())) group->hide();
  }
  for (QComboBox* list : dialog.findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly)) list->hide();
  for (QLabel* label : dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (qobject_cast<QComboBox*>(label->buddy()) != nullptr) label->hide();
  for (QLineEdit* sample : dialog.findChildren<QLineEdit*>())
    if (qobject_cast<QGroupBox*>(sample->parentWidget()) != nullptr)
      sample->setMinimumHeight(3 * sample->sizeHint().height());
  for (QListView* list : dialog.findChildren<QListView*>()) {
    auto* names = qobject_cast<QStringListModel*>(list->model());
    if (names == nullptr) continue;
    auto leave_out_marks = [names] {
      const qsizetype row = names->stringList().indexOf(mark_family());
      if (row >= 0) names->removeRow(static_cast<int>(row));
    };
    leave_out_marks();
    QObject::connect(names, &QAbstractItemModel::modelReset, &dialog, leave_out_marks);
  }
}

}  // namespace

BoxReply QtBackend::box(const BoxRequest& r, const BoxReply* given) {
  return r.kind == BoxRequest::Kind::Message ? message_box(active_frame(), r, given)
                                             : input_box(active_frame(), r, given);
}

void QtBackend::fatal_box(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, qstr(caption), qstr(text), QMessageBox::Ok, active_frame());
  // A person reads it and presses OK; with nobody at the display (or a script driving) it is
  // shown once, drawn, and goes with the program.
  if (person_present() && !stand_in_answers()) {
    box.exec();
    return;
  }
  box.show();
  QApplication::processEvents();
}

std::optional<std::string> QtBackend::choose_file(const FileRequest& r, const std::optional<std::string>* given) {
  return ask_file(active_frame(), r, given);
}

std::optional<Font> QtBackend::choose_font(const std::string& title, int32_t, const Font& initial,
                                           const std::optional<Font>* given) {
  Font start = initial;
  if (start.name.empty()) start = default_font();
  QFontDialog dialog(qfont(start), active_frame());
  dialog.setWindowTitle(readable(title));
  offer_only_kept_choices(dialog);
  keep_style_across_families(dialog, start.bold, start.italic);
  return choose<Font>(
      dialog, given,
      [&]() -> std::optional<Font> {
        const QFont f = dialog.selectedFont();
        return Font{bytes_of(f.family()), f.pointSize(), f.bold(), f.italic()};
      });
}

std::optional<int32_t> QtBackend::choose_colour(const std::string& title, int32_t, int32_t initial,
                                                const std::optional<int32_t>* given) {
  QColorDialog dialog(qcolour(initial), active_frame());
  dialog.setWindowTitle(readable(title));
  return choose<int32_t>(
      dialog, given,
      [&]() -> std::optional<int32_t> { return colour_of(dialog.selectedColor()); });
}

std::optional<PrintChoice> QtBackend::choose_printer(const std::string& title, int32_t flags,
                                                     const PrintChoice& initial,
                                                     const std::optional<PrintChoice>* given) {
  QPrinter printer;
  // Printing to a file, the dialog proposes this one (the person may type another).
  const QString proposed =
      initial.file.empty() ? QDir::homePath() + QStringLiteral("/print.pdf") : qstr(initial.file);
  if (QPrinterInfo::availablePrinterNames().contains(qstr(initial.printer))) {
    printer.setPrinterName(qstr(initial.printer));
  } else {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(proposed);
  }
  if (initial.copies > 0) printer.setCopyCount(initial.copies);
  if (initial.from_page > 0 && initial.to_page >= initial.from_page)
    printer.setFromTo(initial.from_page, initial.to_page);
  printer.setCollateCopies(initial.collate != 0);
  printer.setPageOrientation(initial.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, active_frame());
  dialog.setWindowTitle(readable(title));
  if ((flags & PRINT_DIALOG_SELECTION) != 0) {
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    if (initial.selection) dialog.setPrintRange(QAbstractPrintDialog::Selection);
  }
  std::optional<PrintChoice> chosen = choose<PrintChoice>(
      dialog, given,
      [&]() -> std::optional<PrintChoice> {
        PrintChoice c;
        const bool to_file = printer.outputFormat() == QPrinter::PdfFormat;
        c.printer = to_file ? std::string("PDF") : bytes_of(printer.printerName());
        if (to_file) c.file = bytes_of(printer.outputFileName());
        c.copies = printer.copyCount();
        c.from_page = printer.fromPage();
        c.to_page = printer.toPage();
        c.collate = printer.collateCopies() ? 1 : 0;
        c.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        c.selection = dialog.printRange() == QAbstractPrintDialog::Selection;
        return c;
      });
  // The script's choice of the file printer takes the file the dialog showed.
  if (given != nullptr && chosen && chosen->printer == "PDF" && chosen->file.empty()) chosen->file = bytes_of(proposed);
  return chosen;
}

std::optional<Rect> QtBackend::track_rect(const Window& w, int32_t, int32_t handle, Size least, const Rect& rect,
                                          const Rect& bounds) {
  WindowView* view = view_of(w.self.handle);
  if (view == nullptr || !view->frame()->isVisible()) return std::nullopt;
  QWidget* client = view->client();
  QRubberBand band(QRubberBand::Rectangle, client);
  QEventLoop loop;
  // The bounds' fields hold its edges; none at all leaves the whole client area.
  const Rect limits = bounds == Rect{} ? Rect{0, 0, client->width(), client->height()} : bounds;
  Tracker tracker(client, band, rect, limits, least, handle, loop);
  band.show();
  // The press whose click the caller answers starts the drag, and what the mouse did since is
  // followed: a person who already let go has dragged to where the button went up.
  if (std::optional<Press> pressed = take_press(w.self.handle)) {
    tracker.press(client->mapFromGlobal(pressed->at));
    if (pressed->last != pressed->at) tracker.move_to(client->mapFromGlobal(pressed->last));
    if (pressed->released) tracker.accepted = true;
  }
  if (!tracker.accepted) {
    qApp->installEventFilter(&tracker);
    loop.exec();
    qApp->removeEventFilter(&tracker);
  }
  if (!tracker.accepted) return std::nullopt;
  return tracker.rect();
}

}  // namespace kesh::qt
