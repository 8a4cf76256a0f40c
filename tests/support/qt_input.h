// A person's clicks and keys in real widgets on the toolkit's offscreen platform, given as the
// window system gives them: to the top-level window, through the toolkit's window-system entry
// (QTest's window events), which hands them to the widget under the mouse or with the focus,
// makes double clicks of quick clicks and keeps them from windows a modal window blocks. Never
// straight to a widget, a path the person's input does not take.
#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace test::qt_input {

inline QWindow* window_of(QWidget* w) { return w->window()->windowHandle(); }

// The point of `w` (its middle when none is given) in its top-level window.
inline QPoint in_window(QWidget* w, std::optional<QPoint> at) {
  return w->mapTo(w->window(), at.value_or(w->rect().center()));
}

inline void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton, std::optional<QPoint> at = std::nullopt) {
  QTest::mouseClick(window_of(w), button, Qt::NoModifier, in_window(w, at));
}

inline void double_click(QWidget* w, std::optional<QPoint> at = std::nullopt) {
  QTest::mouseDClick(window_of(w), Qt::LeftButton, Qt::NoModifier, in_window(w, at));
}

// The widget takes the focus, as a person's click gives it; for a widget that takes none (a
// window's client area) no control of the window keeps it. Then a key goes to the window.
inline void focus(QWidget* w) {
  if (w->focusPolicy() == Qt::NoFocus) {
    if (QWidget* focused = w->window()->focusWidget()) focused->clearFocus();
  } else if (!w->hasFocus()) {
    w->setFocus(Qt::MouseFocusReason);
  }
}

inline void key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier) {
  focus(w);
  QTest::keyClick(window_of(w), key, held);
}

// Types a text, a key each (a letter or digit as its key, any other character as the text a
// keyboard's key gives).
inline void type(QWidget* w, const QString& text) {
  focus(w);
  for (QChar c : text) {
    const QChar upper = c.toUpper();
    const bool plain = upper.unicode() < 128 && upper.isLetterOrNumber();
    QTest::sendKeyEvent(QTest::Click, window_of(w), plain ? Qt::Key(upper.unicode()) : Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  }
}

}  // namespace test::qt_input
