// A window's menu bar, built from the model's menu items in menu order: an item of level 1 is on
// the bar, an item followed by items of a deeper level opens a menu of them, a separator item
// (caption "-", or neither caption nor name) is a line, and a caption's part after a TAB names
// the item's shortcut key, shown right-aligned.
//
// The bar follows each change of the menus' shape by changing only what changed: an item that
// stays where it was keeps its toolkit action (and an item that opens a menu keeps that menu),
// items gone are taken out and new ones put in at their places. A menu that the person is opening
// or has open therefore stays open while the program takes items out of another menu and puts
// them back (as each refresh of the main window does with the Edit - Undo items), and a change
// that ends where it began leaves every menu as it was.
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

MenuBar::MenuBar(WindowView& window, QWidget* frame) : window_(window), bar_(new QMenuBar(frame)) {
  bar_->setNativeMenuBar(false);
}

void MenuBar::show_item(const Object& item) {
  auto it = actions_.find(item.id);
  if (it == actions_.end()) return;
  QtBackend::Applying applying(window_.backend());
  QAction* a = it->second;
  const auto [text, shortcut] = menu_text_and_shortcut(item.caption);
  const QKeySequence keys = a->menu() == nullptr && !shortcut.empty()
                                ? QKeySequence(qstr(shortcut), QKeySequence::PortableText)
                                : QKeySequence();
  // A shortcut text that names no key is still shown, after a TAB, where menus show shortcuts.
  a->setText(keys.isEmpty() && !shortcut.empty() ? qstr(item.caption) : qstr(text));
  a->setShortcut(keys);
  a->setCheckable(item.checked);
  a->setChecked(item.checked);
  a->setEnabled(item.enabled);
  a->setVisible(item.visible);
}

std::vector<MenuBar::Shown> MenuBar::layout_of(const Window& w) {
  std::vector<Shown> layout;
  std::vector<const Object*> open;  // the items whose menus hold the items that follow
  for (std::size_t i = 0; i < w.menu.size(); ++i) {
    const Object& item = w.menu[i];
    if (item.level < 1) continue;  // the menu itself
    const bool opens = i + 1 < w.menu.size() && w.menu[i + 1].level > item.level;
    while (!open.empty() && open.back()->level >= item.level) open.pop_back();
    const int32_t parent = open.empty() ? 0 : open.back()->id;
    layout.push_back({item.id, item.level, !opens && item.is_separator(), opens, parent, nullptr, nullptr});
    if (opens) open.push_back(&item);
  }
  return layout;
}

void MenuBar::show(const Window& w) {
  QtBackend::Applying applying(window_.backend());
  std::vector<Shown> now = layout_of(w);
  // What stays keeps its action and menu; what is gone, or is now of another kind or in another
  // menu, goes.
  std::unordered_map<int32_t, const Shown*> wanted;
  for (const Shown& item : now) wanted[item.id] = &item;
  std::unordered_map<int32_t, const Shown*> kept;
  for (const Shown& was : shown_) {
    const auto it = wanted.find(was.id);
    if (it != wanted.end() && it->second->separator == was.separator && it->second->opens == was.opens &&
        it->second->parent == was.parent) {
      kept[was.id] = &was;
      continue;
    }
    actions_.erase(was.id);
    if (was.menu != nullptr)
      delete was.menu;  // with its action on the bar or in the menu above
    else
      delete was.action;
  }
  const int32_t h = window_.handle();
  QtBackend& backend = window_.backend();
  // The actions each menu (and the bar, 0) should hold, in order.
  std::unordered_map<int32_t, std::vector<QAction*>> holds;
  std::unordered_map<int32_t, QMenu*> menus;
  for (Shown& item : now) {
    if (const auto k = kept.find(item.id); k != kept.end()) {
      item.action = k->second->action;
      item.menu = k->second->menu;
    } else {
      if (item.opens) {
        item.menu = new QMenu(bar_);
        item.action = item.menu->menuAction();
      } else {
        item.action = new QAction(bar_);
        item.action->setSeparator(item.separator);
      }
      const int32_t id = item.id;
      QObject::connect(item.action, &QAction::triggered, bar_, [&backend, h, id] {
        if (backend.applying()) return;
        backend.report(h, id, [h, id] {
          input::click(h, id);
          // The model decides the check mark; the toolkit's own toggle is undone.
          QtBackend* b = qt_backend();
          Window* at = model().window(h);
          if (b != nullptr && at != nullptr)
            if (Object* o = at->object(id)) b->changed(*at, *o, CHANGE_VALUE);
        });
      });
    }
    if (!item.separator) actions_[item.id] = item.action;
    if (item.menu != nullptr) menus[item.id] = item.menu;
    holds[item.parent].push_back(item.action);
  }
  holds.try_emplace(0);
  for (const auto& [parent, actions] : holds) {
    QWidget* in = parent == 0 ? static_cast<QWidget*>(bar_) : menus.at(parent);
    place(in, actions);
  }
  shown_ = std::move(now);
  for (const Object& item : w.menu)
    if (item.level >= 1) show_item(item);
}

void MenuBar::place(QWidget* in, const std::vector<QAction*>& actions) {
  QList<QAction*> have = in->actions();
  if (std::equal(have.begin(), have.end(), actions.begin(), actions.end())) return;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const auto at = static_cast<qsizetype>(i);
    if (at < have.size() && have[at] == actions[i]) continue;
    in->insertAction(at < have.size() ? have[at] : nullptr, actions[i]);
    have = in->actions();
  }
  for (auto at = static_cast<qsizetype>(actions.size()); at < have.size(); ++at) in->removeAction(have[at]);
}

int32_t MenuBar::item_for(const QKeySequence& keys) const {
  for (const auto& [id, action] : actions_)
    if (action->menu() == nullptr && action->isEnabled() && action->isVisible() && action->shortcut() == keys)
      return id;
  return 0;
}

int32_t MenuBar::title_for(const QKeySequence& keys) const {
  for (const Shown& item : shown_) {
    if (item.parent != 0 || item.separator || !item.action->isEnabled() || !item.action->isVisible()) continue;
    // F10 reaches the first title that opens a menu; Alt and a letter the title it marks.
    if (keys == QKeySequence(Qt::Key_F10) ? item.opens : QKeySequence::mnemonic(item.action->text()) == keys)
      return item.id;
  }
  return 0;
}

bool MenuBar::choose(int32_t id) {
  auto it = actions_.find(id);
  if (it == actions_.end() || !it->second->isEnabled()) return false;
  it->second->trigger();
  return true;
}

bool MenuBar::open_title(int32_t id) {
  auto it = actions_.find(id);
  if (it == actions_.end() || !it->second->isEnabled() || !bar_->actions().contains(it->second)) return false;
  if (it->second->menu() == nullptr) return choose(id);  // a title without a menu is an item
  // The menu opens as at a click on its title; the window keeps the focus it had.
  bar_->setActiveAction(it->second);
  return true;
}

}  // namespace kesh::qt
