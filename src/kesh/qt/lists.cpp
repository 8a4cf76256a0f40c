// Lists: list boxes, combo boxes and icon lists (rows of TAB-separated columns under headings).
//
// The rows shown are kept beside the widget, so that a change of the model's items touches only
// the rows it changed: adding one item to a long list is one row, not the whole list again.
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <string>
#include <unordered_map>
#include <vector>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

namespace {

bool same(const Item& a, const Item& b) { return a.text == b.text && a.picture == b.picture; }

// The rows a list widget shows, kept beside it, and the revision of the model's items they show.
// A change of the items touches only the rows between the first and the last that differ, looked
// for only among those the change named when the rows show the items as they were just before
// it: adding one item to a long list is one row, neither the whole list again nor a comparison
// of every row.
class ShownRows {
 public:
  // Brings the rows to the object's items: rows of the old ones are removed (`remove(row)`) and
  // the new ones inserted (`insert(row, item)`).
  template <typename Remove, typename Insert>
  void follow(const Object& o, Remove remove, Insert insert) {
    const ItemsChange& change = o.items_change;
    const std::vector<Item>& items = o.items;
    // The items unchanged since the rows were made: only the selection may have changed.
    if (synced_ && change.revision == revision_ && rows_.size() == items.size()) return;
    std::size_t first = 0, old_end = rows_.size(), new_end = items.size();
    if (synced_ && change.revision == revision_ + 1 && change.removed <= rows_.size() &&
        change.first <= rows_.size() - change.removed &&
        rows_.size() - change.removed + change.added == items.size()) {
      first = change.first;
      old_end = first + change.removed;
      new_end = first + change.added;
    }
    while (first < old_end && first < new_end && same(rows_[first], items[first])) ++first;
    while (old_end > first && new_end > first && same(rows_[old_end - 1], items[new_end - 1])) {
      --old_end;
      --new_end;
    }
    for (std::size_t row = old_end; row > first; --row) remove(static_cast<int>(row - 1));
    for (std::size_t row = first; row < new_end; ++row) insert(static_cast<int>(row), items[row]);
    const auto at = static_cast<std::ptrdiff_t>(first);
    rows_.erase(rows_.begin() + at, rows_.begin() + static_cast<std::ptrdiff_t>(old_end));
    rows_.insert(rows_.begin() + at, items.begin() + at, items.begin() + static_cast<std::ptrdiff_t>(new_end));
    revision_ = change.revision;
    synced_ = true;
  }

 private:
  std::vector<Item> rows_;
  uint64_t revision_ = 0;
  bool synced_ = false;
};

// The icons of a list's rows by picture bytes: a list shows few pictures on many rows, and each
// is read into an icon once.
class RowIcons {
 public:
  QIcon operator()(const Item& item) {
    if (item.picture.empty()) return {};
    if (auto known = icons_.find(item.picture); known != icons_.end()) return known->second;
    if (icons_.size() >= MAX_ICONS) icons_.clear();
    QImage image = picture_image(item.picture);
    return icons_.emplace(item.picture, image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image))).first->second;
  }

 private:
  static constexpr std::size_t MAX_ICONS = 64;
  std::unordered_map<std::string, QIcon> icons_;
};

void report_selection(View& view, int row) {
  if (view.backend().applying()) return;
  const int32_t h = view.handle(), id = view.id(), position = row + 1;
  view.backend().report(h, id, [h, id, position] { input::select_item(h, id, position); });
}

// A list's scroll bars (vertical unless said otherwise) and border.
void set_frame(QAbstractScrollArea* area, const Object& o) {
  set_scroll_bars(area, parse_int(o.property("SCROLLBARS")).value_or(2));
  if (o.property("BORDERSTYLE") == "0") area->setFrameShape(QFrame::NoFrame);
}

// A list view's focus and keys as the environment's lists take them, the toolkit's list views
// changed where they differ (an event filter, so that a list view the toolkit makes itself, the
// list box's chooser and a combo box's drop-down list, takes them too):
//   - taking the keyboard's focus leaves the list as it was: the toolkit makes the first row the
//     current one when a list without one gets the focus (by Tab), which would be reported as the
//     person's choice of that row. Arrow keys then start from no row, as they do without the focus;
//   - Home, End, PageUp and PageDown in a list with no current row go to the first row, the last,
//     and a page from the row at the top of the view, as they do from a current row: the toolkit
//     would go to the first row for each.
class ListKeys : public QObject {
 public:
  explicit ListKeys(QAbstractItemView* view) : QObject(view), view_(view) { view->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != view_ || passing_ || view_->currentIndex().isValid()) return false;
    if (e->type() == QEvent::FocusIn) {
      pass_quietly(e);
      set_current_quietly(QModelIndex());
      return true;
    }
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_PageUp && key != Qt::Key_PageDown) return false;
    const QAbstractItemModel* rows = view_->model();
    if (rows == nullptr || rows->rowCount(view_->rootIndex()) == 0) return false;
    // The key moves from the row at the top of the view, made current for it without a word.
    QModelIndex top = view_->indexAt(QPoint(0, 0));
    if (!top.isValid()) top = rows->index(0, 0, view_->rootIndex());
    set_current_quietly(top);
    pass(e);
    // A key that stays on that row (PageUp at the top) chooses it all the same.
    if (view_->currentIndex() == top && !view_->selectionModel()->isSelected(top)) {
      set_current_quietly(QModelIndex());
      view_->setCurrentIndex(top);
    }
    return true;
  }

 private:
  void pass(QEvent* e) {
    passing_ = true;
    QCoreApplication::sendEvent(view_, e);
    passing_ = false;
  }
  void pass_quietly(QEvent* e) {
    const QSignalBlocker quiet(view_), quiet_rows(view_->selectionModel());
    pass(e);
  }
  void set_current_quietly(const QModelIndex& at) {
    const QSignalBlocker quiet(view_), quiet_rows(view_->selectionModel());
    view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
  }

  QAbstractItemView* view_;
  bool passing_ = false;
};

// The driver's double click (on the current row, the first when none is) and choice of a row.
bool act_on_rows(QAbstractItemView* view, const Action& a) {
  QAbstractItemModel* rows = view->model();
  if (a.kind == Action::Kind::DoubleClick) {
    const QModelIndex at = view->currentIndex().isValid() ? view->currentIndex() : rows->index(0, 0);
    return send_click(view->viewport(), true, false,
                      at.isValid() ? std::optional<QPoint>(view->visualRect(at).center()) : std::nullopt);
  }
  const int row = a.number - 1;
  if (row < 0 || row >= rows->rowCount() || row == view->currentIndex().row()) return false;
  view->setCurrentIndex(rows->index(row, 0));
  return true;
}

class ListView : public View {
 public:
  ListView(WindowView& window, const Object& o, QListWidget* list) : View(window, o, list), list_(list) {
    set_frame(list, o);
    list->setUniformItemSizes(true);
    QObject::connect(list, &QListWidget::currentRowChanged, list,
                     [this](int row) { report_selection(*this, row); });
  }

  bool reports_clicks() const override { return false; }
  bool uses_keys() const override { return true; }

  bool act(const Action& a, const Object& o) override {
    if (a.kind == Action::Kind::DoubleClick || a.kind == Action::Kind::Select) return act_on_rows(list_, a);
    return View::act(a, o);
  }

 protected:
  void show_items(const Object& o) override {
    QtBackend::Applying applying(backend());
    shown_.follow(
        o, [this](int row) { delete list_->takeItem(row); },
        [this](int row, const Item& item) { list_->insertItem(row, new QListWidgetItem(icons_(item), qstr(item.text))); });
    if (list_->currentRow() != o.list_index - 1) list_->setCurrentRow(o.list_index - 1);
  }
  bool has_field() const override { return true; }

 private:
  QListWidget* list_;
  ShownRows shown_;
  RowIcons icons_;
};

class ComboView : public View {
 public:
  ComboView(WindowView& window, const Object& o, QComboBox* combo) : View(window, o, combo), combo_(combo) {
    combo->setEditable(o.combo_style != 2);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(12);
    if (QLineEdit* line = combo->lineEdit()) {
      combo->setCompleter(nullptr);
      field_ = line_field(*this, line);
    }
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [this](int row) { report_selection(*this, row); });
  }

  bool reports_clicks() const override { return false; }
  bool reports_double_clicks() const override { return false; }
  bool uses_keys() const override { return true; }

  bool act(const Action& a, const Object& o) override {
    if (a.kind == Action::Kind::Select) {
      const int row = a.number - 1;
      if (row < 0 || row >= combo_->count() || row == combo_->currentIndex()) return false;
      combo_->setCurrentIndex(row);
      return true;
    }
    if ((a.kind != Action::Kind::Type && a.kind != Action::Kind::Fill) || !field_) return View::act(a, o);
    // Typing goes to the end of the combo box's text; filling replaces it.
    if (a.kind == Action::Kind::Type) combo_->lineEdit()->end(false);
    field_->type(qstr(a.text), a.kind == Action::Kind::Fill);
    return true;
  }

 protected:
  void show_items(const Object& o) override {
    {
      QtBackend::Applying applying(backend());
      shown_.follow(
          o, [this](int row) { combo_->removeItem(row); },
          [this](int row, const Item& item) { combo_->insertItem(row, icons_(item), qstr(item.text)); });
      if (combo_->currentIndex() != o.list_index - 1) combo_->setCurrentIndex(o.list_index - 1);
    }
    show_text(o);
  }

  void show_text(const Object& o) override {
    if (field_) field_->show(o);
  }

  bool has_field() const override { return true; }

  // The height given holds the dropped-down list too; the box itself is one line high.
  void place(const Rect& r) override {
    combo_->setGeometry(r.x, r.y, r.width, std::min(r.height, combo_->sizeHint().height()));
  }

 private:
  QComboBox* combo_;
  std::unique_ptr<TextField> field_;
  ShownRows shown_;
  RowIcons icons_;
};


// Icon-list cells: the text between two characters of code 2 is drawn in bold, the marks
// themselves not at all.
class BoldMarkDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.contains(QChar(2))) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    QWidget* widget = const_cast<QWidget*>(opt.widget);
    QStyle* style = widget != nullptr ? widget->style() : nullptr;
    if (style == nullptr) return;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->save();
    painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected) != 0
                                                            ? QPalette::HighlightedText
                                                            : QPalette::Text));
    bool bold = false;
    for (const QString& part : text.split(QChar(2))) {
      QFont font = opt.font;
      font.setBold(bold);
      painter->setFont(font);
      painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part);
      area.setLeft(area.left() + QFontMetrics(font).horizontalAdvance(part));
      bold = !bold;
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.contains(QChar(2))) {
      QFont font = option.font;
      font.setBold(true);
      size.setWidth(size.width() + QFontMetrics(font).horizontalAdvance(text) -
                    QFontMetrics(option.font).horizontalAdvance(text));
    }
    return size;
  }
};

class IconListView : public View {
 public:
  IconListView(WindowView& window, const Object& o, QTreeWidget* tree)
      : View(window, o, tree), tree_(tree), columns_(o.property("USETABSTOPS") != "0") {
    set_frame(tree, o);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setColumnCount(1);
    tree->setItemDelegate(new BoldMarkDelegate(tree));
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [this](QTreeWidgetItem* item) {
      report_selection(*this, item != nullptr ? tree_->indexOfTopLevelItem(item) : -1);
    });
  }

  bool reports_clicks() const override { return false; }
  bool uses_keys() const override { return true; }

  bool act(const Action& a, const Object& o) override {
    if (a.kind == Action::Kind::DoubleClick || a.kind == Action::Kind::Select) return act_on_rows(tree_, a);
    return View::act(a, o);
  }

 protected:
  // The caption holds the headings, TAB-separated like the items' columns.
  void show_caption(const Object& o) override {
    headings_ = cells(o.caption);
    tree_->setHeaderHidden(o.caption.empty());
    widen(static_cast<int>(headings_.size()));
    show_headings();
  }

  void show_items(const Object& o) override {
    QtBackend::Applying applying(backend());
    shown_.follow(
        o, [this](int row) { delete tree_->takeTopLevelItem(row); },
        [this](int row, const Item& item) {
          const QStringList texts = cells(item.text);
          widen(static_cast<int>(texts.size()));
          auto* node = new QTreeWidgetItem(texts);
          node->setIcon(0, icons_(item));
          tree_->insertTopLevelItem(row, node);
        });
    QTreeWidgetItem* current = o.list_index >= 1 ? tree_->topLevelItem(o.list_index - 1) : nullptr;
    if (tree_->currentItem() != current) tree_->setCurrentItem(current);
  }

  void align_items(const Object&) override {
    for (int c = 0; c < tree_->columnCount(); ++c) tree_->resizeColumnToContents(c);
  }

  bool has_field() const override { return true; }

 private:
  QStringList cells(const std::string& text) const {
    const QString all = qstr(text);
    return columns_ ? all.split(QLatin1Char('\t')) : QStringList{all};
  }
  void widen(int columns) {
    if (columns <= tree_->columnCount()) return;
    tree_->setColumnCount(columns);
    show_headings();
  }
  // Columns beyond the headings get an empty heading (the tree would number them).
  void show_headings() {
    QStringList labels = headings_;
    while (labels.size() < tree_->columnCount()) labels.append(QString());
    tree_->setHeaderLabels(labels);
  }

  QTreeWidget* tree_;
  QStringList headings_;
  bool columns_;
  ShownRows shown_;
  RowIcons icons_;
};

}  // namespace

void take_list_keys(QAbstractItemView* view) { new ListKeys(view); }

std::unique_ptr<View> make_list(WindowView& window, const Window&, const Object& o) {
  QWidget* parent = window.client();
  if (o.type == "Listbox") {
    auto* list = new QListWidget(parent);
    take_list_keys(list);
    return std::make_unique<ListView>(window, o, list);
  }
  if (o.type == "Combobox") {
    auto* combo = new QComboBox(parent);
    take_list_keys(combo->view());
    return std::make_unique<ComboView>(window, o, combo);
  }
  if (o.type == "Iconlist") {
    auto* tree = new QTreeWidget(parent);
    take_list_keys(tree);
    return std::make_unique<IconListView>(window, o, tree);
  }
  return nullptr;
}

}  // namespace kesh::qt
