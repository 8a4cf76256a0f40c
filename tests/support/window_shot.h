// A picture of a loaded window's frame on the "qt" back-end, saved under the build tree as
// <folder>/<name>.png, for tests that look at windows as a person sees them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QImage>
#include <QWidget>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"

namespace test {

inline QImage shoot_window(const kesh::Driver& driver, const std::string& window, const std::string& folder,
                           const std::string& name) {
  kesh::Window* w = driver.window(window);
  EXPECT_NE(w, nullptr) << window;
  if (w == nullptr) return {};
  kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(w->self.handle);
  EXPECT_NE(view, nullptr);
  if (view == nullptr) return {};
  const QImage shot = view->frame()->grab().toImage();
  const QString path = QStringLiteral(IDE_BUILD_DIR) + "/" + QString::fromStdString(folder);
  QDir().mkpath(path);
  EXPECT_TRUE(shot.save(path + "/" + QString::fromStdString(name) + ".png"));
  return shot;
}

}  // namespace test
