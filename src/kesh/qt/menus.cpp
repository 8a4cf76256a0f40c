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

void MenuBar::show(const Window& w) {
  QtBackend::Applying applying(window_.backend());
  bar_->clear();
  for (QMenu* m : menus_) delete m;
  menus_.clear();
  actions_.clear();
  struct Open {
    int32_t level;
    QMenu* menu;
  };
  std::vector<Open> open;
  const int32_t h = window_.handle();
  for (std::size_t i = 0; i < w.menu.size(); ++i) {
    const Object& item = w.menu[i];
    if (item.level < 1) continue;  // the menu itself
    while (!open.empty() && open.back().level >= item.level) open.pop_back();
    QMenu* parent = open.empty() ? nullptr : open.back().menu;
    const bool opens = i + 1 < w.menu.size() && w.menu[i + 1].level > item.level;
    QAction* action = nullptr;
    if (opens) {
      auto* menu = new QMenu(bar_);
      menus_.push_back(menu);
      action = parent != nullptr ? parent->addMenu(menu) : bar_->addMenu(menu);
      open.push_back({item.level, menu});
    } else if (item.is_separator()) {
      if (parent != nullptr)
        parent->addSeparator();
      else
        bar_->addSeparator();
      continue;
    } else {
      action = parent != nullptr ? parent->addAction(QString()) : bar_->addAction(QString());
    }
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

bool MenuBar::choose(int32_t id) {
  auto it = actions_.find(id);
  if (it == actions_.end() || !it->second->isEnabled()) return false;
  it->second->trigger();
  return true;
}

}  // namespace kesh::qt
