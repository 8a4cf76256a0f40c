// A session on the "qt" back-end (the tests run it on the toolkit's offscreen platform), with
// the widgets it shows at hand.
#pragma once

#include <QWidget>

#include "kesh/kesh_fixture.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"

namespace kesh::testing {

class QtTest : public KeshTest {
 protected:
  QtTest() : KeshTest(make_qt_backend()) {}

  qt::QtBackend& qt() { return *qt::qt_backend(); }

  qt::WindowView& view(const std::string& window) {
    Window* w = driver.window(window);
    EXPECT_NE(nullptr, w) << window;
    qt::WindowView* v = w != nullptr ? qt().view_of(w->self.handle) : nullptr;
    EXPECT_NE(nullptr, v) << window;
    return *v;
  }

  // The widget of a control ("name(n)" for an element of a control array).
  template <typename W = QWidget>
  W* widget(const std::string& window, const std::string& control) {
    std::string name = control;
    int32_t element = 0;
    if (std::size_t open = control.find('('); open != std::string::npos) {
      name = control.substr(0, open);
      element = std::stoi(control.substr(open + 1));
    }
    Object* o = driver.control(window, name, element);
    EXPECT_NE(nullptr, o) << control;
    qt::View* v = o != nullptr ? view(window).view(o->id) : nullptr;
    W* w = v != nullptr ? qobject_cast<W*>(v->widget()) : nullptr;
    EXPECT_NE(nullptr, w) << control;
    return w;
  }

  // Hands what the person did to the model (as the event loop does between waits).
  void settle() { DoEvents(); }
};

}  // namespace kesh::testing
