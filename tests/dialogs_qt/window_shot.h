// Pictures of real windows as a person sees them, written under the build tree
// (build/dialogs_qt/<name>.png).
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSet>
#include <QWidget>
#include <string>

#include "kesh/driver.h"
#include "kesh/qt/qt.h"

namespace testing_dialogs {

// A picture of the window's frame, saved as build/dialogs_qt/<name>.png.
inline QImage shoot(const kesh::Driver& driver, const std::string& window, const std::string& name) {
  kesh::Window* w = driver.window(window);
  EXPECT_NE(w, nullptr) << window;
  if (w == nullptr) return {};
  kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(w->self.handle);
  EXPECT_NE(view, nullptr);
  if (view == nullptr) return {};
  const QImage shot = view->frame()->grab().toImage();
  const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/dialogs_qt");
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + "/" + QString::fromStdString(name) + ".png"));
  return shot;
}

// The number of colours among every other pixel of every other row.
inline int colours_in(const QImage& shot) {
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
  return static_cast<int>(colours.size());
}

}  // namespace testing_dialogs
