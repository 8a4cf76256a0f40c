// A window's menu bar, built from the model's menu items in menu order: an item of level 1 is on
// the bar, an item followed by items of a deeper level opens a menu of them, a separator item
// (caption "-", or neither caption nor name) is a line, and a caption's part after a TAB names
// the item's shortcut key, shown right-aligned.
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
  for (std::size_t i = 0; i < w.menu.size(); ++i) {
    const Object& item = w.menu[i];
    if (item.level < 1) continue;  // the menu itself
    const bool opens = i + 1 < w.menu.size() && w.menu[i + 1].level > item.level;
    layout.push_back({item.id, item.level, !opens && item.is_separator(), opens, nullptr});
  }
  return layout;
}

void MenuBar::show(const Window& w) {
  QtBackend::Applying applying(window_.backend());
  const std::vector<Shown> now = layout_of(w);
  // Items taken out of the menus (a list of recent files or undo steps cut short) go alone;
  // any other change of the menus' shape builds the bar anew.
  if (!remove_gone(w, now)) build(w);
}

bool MenuBar::remove_gone(const Window& w, const std::vector<Shown>& now) {
  if (shown_.empty()) return false;
  // The items now must be the items shown, in order, less some that open no menu.
  std::vector<std::size_t> gone;
  std::size_t j = 0;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const Shown& was = shown_[i];
    if (j < now.size() && now[j].id == was.id) {
      if (now[j].level != was.level || now[j].separator != was.separator || now[j].opens != was.opens) return false;
      ++j;
    } else if (was.opens) {
      return false;
    } else {
      gone.push_back(i);
    }
  }
  if (j != now.size()) return false;
  for (auto at = gone.rbegin(); at != gone.rend(); ++at) {
    const Shown& was = shown_[*at];
    if (!was.separator) actions_.erase(was.id);
    delete was.action;
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(*at));
  }
  for (const Object& item : w.menu)
    if (item.level >= 1) show_item(item);
  return true;
}

void MenuBar::build(const Window& w) {
  bar_->clear();
  for (QMenu* m : menus_) delete m;
  menus_.clear();
  actions_.clear();
  shown_ = layout_of(w);
  struct Open {
    int32_t level;
    QMenu* menu;
  };
  std::vector<Open> open;
  const int32_t h = window_.handle();
  std::size_t at = 0;
  for (const Object& item : w.menu) {
    if (item.level < 1) continue;  // the menu itself
    Shown& shown = shown_[at++];
    while (!open.empty() && open.back().level >= item.level) open.pop_back();
    QMenu* parent = open.empty() ? nullptr : open.back().menu;
    QAction* action = nullptr;
    if (shown.opens) {
      auto* menu = new QMenu(bar_);
      menus_.push_back(menu);
      action = parent != nullptr ? parent->addMenu(menu) : bar_->addMenu(menu);
      open.push_back({item.level, menu});
    } else if (shown.separator) {
      shown.action = parent != nullptr ? parent->addSeparator() : bar_->addSeparator();
      continue;
    } else {
      action = parent != nullptr ? parent->addAction(QString()) : bar_->addAction(QString());
    }
    shown.action = action;
    const int32_t id = item.id;
    QtBackend& backend = window_.backend();
    QObject::connect(action, &QAction::triggered, bar_, [&backend, h, id] {
      if (backend.applying()) return;
      backend.report(h, id, [h, id] {
        input::click(h, id);
        // The model decides the check mark; the toolkit's own toggle is undone.
        QtBackend* b = qt_backend();
        Window* now = model().window(h);
        if (b != nullptr && now != nullptr)
          if (Object* o = now->object(id)) b->changed(*now, *o, CHANGE_VALUE);
      });
    });
    actions_[id] = action;
    show_item(item);
  }
}

int32_t MenuBar::item_for(const QKeySequence& keys) const {
  for (const auto& [id, action] : actions_)
    if (action->menu() == nullptr && action->isEnabled() && action->isVisible() && action->shortcut() == keys)
      return id;
  return 0;
}

bool MenuBar::choose(int32_t id) {
  auto it = actions_.find(id);
  if (it == actions_.end() || !it->second->isEnabled()) return false;
  it->second->trigger();
  return true;
}

}  // namespace kesh::qt
