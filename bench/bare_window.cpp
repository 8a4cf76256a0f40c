// The peer of the start-up benchmark: a bare Qt program that loads one window's description from a
// file, makes its menu bar and controls as plain widgets, shows it and ends once the window has
// been painted and its event loop is idle (as the environment's main window is painted before the
// script that ends it runs). The file holds a line per menu item ("menu", its level 1 to 3, its
// caption; an empty caption is a separator) and a line per control (its type, x, y, width, height
// in pixels, 1 when visible, its caption), the fields separated by TABs; a TAB in a caption is
// written as a backslash and "t".
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Queues the end of the program when the window is first painted: the quit runs once the events
// already waiting are done.
class QuitAfterFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      QTimer::singleShot(0, qApp, &QApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return 1;
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  auto* bar = new QMenuBar(&window);
  auto* client = new QWidget(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(bar);
  layout->addWidget(client);
  QList<QPair<int, QString>> items;
  QTextStream in(&file);
  while (!in.atEnd()) {
    QStringList f = in.readLine().split(QLatin1Char('\t'));
    if (!f.isEmpty()) f.back().replace(QLatin1String("\\t"), QLatin1String("\t"));
    if (f.size() == 3 && f[0] == QLatin1String("menu")) {
      items.append({std::clamp(f[1].toInt(), 1, 3), f[2]});
      continue;
    }
    if (f.size() != 7) continue;
    QWidget* w = nullptr;
    if (f[0] == QLatin1String("Pushbutton"))
      w = new QPushButton(f[6], client);
    else if (f[0] == QLatin1String("Edit"))
      w = new QLineEdit(f[6], client);
    else if (f[0] == QLatin1String("Checkbox"))
      w = new QCheckBox(f[6], client);
    else if (f[0] == QLatin1String("Listbox"))
      w = new QListWidget(client);
    else
      w = new QLabel(f[6], client);
    w->setGeometry(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    w->setVisible(f[5] == QLatin1String("1"));
  }
  // An item followed by deeper ones opens a submenu.
  QMenu* menus[4] = {};
  for (qsizetype i = 0; i < items.size(); ++i) {
    const auto& [level, caption] = items[i];
    const bool opens = i + 1 < items.size() && items[i + 1].first > level;
    if (level == 1)
      menus[1] = bar->addMenu(caption);
    else if (menus[level - 1] == nullptr)
      continue;
    else if (caption.isEmpty())
      menus[level - 1]->addSeparator();
    else if (opens && level < 3)
      menus[level] = menus[level - 1]->addMenu(caption);
    else
      menus[level - 1]->addAction(caption);
  }
  window.resize(660, 60);
  QuitAfterFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return QApplication::exec();
}
