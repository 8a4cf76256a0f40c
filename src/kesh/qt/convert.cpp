// Conversions between the model's values and the toolkit's: texts, colours, fonts, pictures.
#include <QByteArray>
#include <QFontDatabase>
#include <QMimeData>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kesh/bitmap.h"
#include "kesh/qt/qt.h"
#include "kesh/utf8.h"
#include "kesh/util.h"
#include "os/files.h"

namespace kesh::qt {

namespace {

// A byte that starts no UTF-8 character is held in a widget's text as one character of the
// private-use range U+F780-U+F7FF: U+F700 and the byte's value. The mark font (marks.cpp) draws
// it as the Code window marks such a byte.
constexpr char16_t STAND_IN_BASE = 0xF700;
constexpr char16_t FIRST_STAND_IN = 0xF780, LAST_STAND_IN = 0xF7FF;

bool is_stand_in(char16_t unit) { return unit >= FIRST_STAND_IN && unit <= LAST_STAND_IN; }

// The length of the character that starts at `at` as a widget holds it: a UTF-8 character is
// one character there, except one that is itself in the stand-ins' range, whose bytes are held
// one by one, as stand-ins, so that no text reads back as another. 0 for a byte held alone.
std::size_t shown_whole(std::string_view bytes, std::size_t at) {
  const std::size_t length = utf8_char_at(bytes, at);
  // U+F780-U+F7FF is EF 9E 80 to EF 9F BF.
  if (length == 3 && static_cast<unsigned char>(bytes[at]) == 0xEF &&
      (static_cast<unsigned char>(bytes[at + 1]) & 0xFE) == 0x9E)
    return 0;
  return length;
}

// The bytes as text, each byte that `whole` does not take as part of a character added by `alone`.
template <typename Whole, typename Alone>
QString text_with(std::string_view bytes, Whole whole, Alone alone) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t run = 0;  // start of the run of whole UTF-8 characters not yet added
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = whole(bytes, at);
    if (length > 0) {
      at += length;
      continue;
    }
    text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(at - run));
    alone(text, static_cast<unsigned char>(bytes[at]));
    run = ++at;
  }
  text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(bytes.size() - run));
  return text;
}

}  // namespace

QString qstr(std::string_view bytes) {
  return text_with(bytes, shown_whole,
                 [](QString& text, unsigned char byte) { text += QChar(static_cast<char16_t>(STAND_IN_BASE + byte)); });
}

std::string bytes_of(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  qsizetype run = 0;  // start of the run of characters not yet added
  for (qsizetype at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at].unicode();
    if (!is_stand_in(unit)) continue;
    const QByteArray utf8 = QStringView(text).mid(run, at - run).toUtf8();
    bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    bytes += static_cast<char>(unit - STAND_IN_BASE);
    run = at + 1;
  }
  const QByteArray utf8 = QStringView(text).mid(run).toUtf8();
  bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  return bytes;
}

QString readable(std::string_view bytes) {
  return text_with(bytes, utf8_char_at, [](QString& text, unsigned char byte) {
    text += QStringLiteral("[x") + QString::number(byte, 16).toUpper() + QLatin1Char(']');
  });
}


namespace {

constexpr const char* BYTES_TYPE = "application/x-ide-bytes";

// The bytes as text for other programs: UTF-8 characters as themselves, a lone byte as the
// Latin-1 character of its value.
QString text_for_others(std::string_view bytes) {
  return text_with(bytes, utf8_char_at, [](QString& text, unsigned char byte) { text += QChar(byte); });
}

}  // namespace

QMimeData* mime_of_bytes(std::string_view bytes) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(BYTES_TYPE), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  data->setText(text_for_others(bytes));
  return data;
}

std::string bytes_of_mime(const QMimeData* data) {
  if (data == nullptr) return {};
  const QString type = QString::fromLatin1(BYTES_TYPE);
  if (data->hasFormat(type)) {
    const QByteArray bytes = data->data(type);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  // Another program's text is taken as it gives it: a character U+F780-U+F7FF is that character,
  // which stands for a byte only in the environment's own widgets.
  const QByteArray utf8 = data->text().toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QColor qcolour(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

int32_t colour_of(const QColor& colour) {
  return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

namespace {

enum class Kind { Sans, Serif, Mono, Other };

Kind kind_of(const QString& lower) {
  for (const char* word : {"courier", "mono", "console", "fixed"})
    if (lower.contains(QLatin1String(word))) return Kind::Mono;
  for (const char* word : {"sans", "arial", "helv", "tahoma", "verdana", "shell dlg", "system"})
    if (lower.contains(QLatin1String(word))) return Kind::Sans;
  for (const char* word : {"serif", "times", "roman"})
    if (lower.contains(QLatin1String(word))) return Kind::Serif;
  return Kind::Other;
}

// The metric-compatible family a font name of a known kind is shown in when this system lacks it.
const char* metric_family(Kind kind) {
  switch (kind) {
    case Kind::Sans: return "Liberation Sans";
    case Kind::Serif: return "Liberation Serif";
    case Kind::Mono: return "Liberation Mono";
    case Kind::Other: break;
  }
  return nullptr;
}

// Whether this system has a family, by name. The toolkit's answer runs the font configuration's
// rules for the name each time, which costs more than a whole window's worth of widgets: each
// name is asked once, and names asked for ahead (look_up_font_families_ahead) are answered on
// another thread while this one goes on; a name asked for meanwhile waits for its answer.
struct FamilyAnswers {
  std::mutex lock;
  std::condition_variable answered;
  std::unordered_map<std::string, bool> known;
  std::unordered_set<std::string> coming;  // names the look-ahead has yet to answer
};

FamilyAnswers& family_answers() {
  // Never destroyed: a look-ahead may still run while the process ends.
  static auto* answers = new FamilyAnswers;
  return *answers;
}

bool has_family(const QString& family) {
  FamilyAnswers& a = family_answers();
  const std::string key = family.toStdString();
  {
    std::unique_lock<std::mutex> held(a.lock);
    a.answered.wait(held, [&] { return a.coming.count(key) == 0; });
    if (auto it = a.known.find(key); it != a.known.end()) return it->second;
  }
  const bool has = QFontDatabase::hasFamily(family);
  std::lock_guard<std::mutex> held(a.lock);
  a.known.emplace(key, has);
  return has;
}

// Waits until every name asked for ahead has its answer.
void wait_for_answers_ahead() {
  FamilyAnswers& a = family_answers();
  std::unique_lock<std::mutex> held(a.lock);
  a.answered.wait(held, [&] { return a.coming.empty(); });
}

// Answers the names in turn, and for a name this system lacks, the family it is shown in.
void answer_ahead(std::deque<std::string> names) {
  FamilyAnswers& a = family_answers();
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const QString family = qstr(name);
    const bool has = QFontDatabase::hasFamily(family);
    const char* metric = has ? nullptr : metric_family(kind_of(family.toLower()));
    std::lock_guard<std::mutex> held(a.lock);
    a.known.emplace(name, has);
    a.coming.erase(name);
    // The family shown instead is the next thing asked for.
    if (metric != nullptr && a.known.count(metric) == 0 && a.coming.insert(metric).second) names.emplace_front(metric);
    a.answered.notify_all();
  }
}

// The installed family a font name is shown in. A family this system has is itself; the classic
// dialog fonts that resource scripts name (and the generic "Sans Serif") are shown in the
// metric-compatible Liberation family of their kind, so that a caption measures what it
// measured where the dialog was designed.
QString installed_family(const QString& family) {
  static std::unordered_map<std::string, QString> known;
  const std::string key = family.toLower().toStdString();
  if (auto it = known.find(key); it != known.end()) return it->second;
  QString shown = family;
  if (!has_family(family)) {
    const char* metric = metric_family(kind_of(family.toLower()));
    if (metric != nullptr && has_family(QLatin1String(metric))) shown = QLatin1String(metric);
  }
  known.emplace(key, shown);
  return shown;
}

}  // namespace

namespace {

QFont make_font(const Font& font) {
  QFont f;
  const QString family = qstr(font.name);
  // A byte that starts no UTF-8 character is drawn from the mark font, every other character
  // from the family named.
  f.setFamilies({installed_family(family), mark_family()});
  // Families this system lacks fall back to one of the same kind.
  switch (kind_of(family.toLower())) {
    case Kind::Mono: f.setStyleHint(QFont::TypeWriter); break;
    case Kind::Sans: f.setStyleHint(QFont::SansSerif); break;
    case Kind::Serif: f.setStyleHint(QFont::Serif); break;
    case Kind::Other: break;
  }
  // A point size is shown in whole pixels at 96 dots per inch (8 points: 11 pixels), as the
  // desktop the dialogs were designed on shows it.
  const int32_t points = font.size > 0 ? font.size : 8;
  const int32_t pixels = (points * 96 + 36) / 72;
  f.setPointSizeF(pixels * 72.0 / 96.0);
  // Whole-pixel advances for every character, as that desktop laid text out: a caption measures
  // the sum of its characters' widths there, so that one sized to its text fits here too.
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  return f;
}

}  // namespace

QFont qfont(const Font& font) {
  // The same few fonts are asked for over and over (every text drawn, every change of a window's
  // look), and finding a family among the installed ones is slow: each is made once.
  constexpr std::size_t KEPT = 64;
  static std::vector<std::pair<Font, QFont>> made;
  for (const auto& [key, f] : made)
    if (key == font) return f;
  QFont f = make_font(font);
  if (made.size() < KEPT) made.emplace_back(font, f);
  return f;
}

}  // namespace kesh::qt

namespace kesh {

void look_up_font_families_ahead(const std::vector<std::string>& names) {
  if (qt::qt_backend() == nullptr || names.empty()) return;
  qt::FamilyAnswers& a = qt::family_answers();
  std::deque<std::string> asked;
  {
    std::lock_guard<std::mutex> held(a.lock);
    for (const std::string& name : names)
      if (a.known.count(name) == 0 && a.coming.insert(name).second) asked.push_back(name);
  }
  if (asked.empty()) return;
  try {
    std::thread(qt::answer_ahead, asked).detach();
    // A program that ends before it needs the answers waits for them first: the thread must not
    // be inside the toolkit while the toolkit's objects are destroyed. Registered after the
    // toolkit's application object was made, so it runs before that object goes.
    static const bool waits_at_exit = std::atexit(qt::wait_for_answers_ahead) == 0;
    (void)waits_at_exit;
  } catch (const std::system_error&) {
    // No thread: the names are answered when they are needed.
    std::lock_guard<std::mutex> held(a.lock);
    for (const std::string& name : asked) a.coming.erase(name);
    a.answered.notify_all();
  }
}

}  // namespace kesh

namespace kesh::qt {

QImage picture_image(std::string_view bytes) {
  const PictureInfo info = picture_info(bytes);
  if (!whole_picture(bytes)) return {};
  const bool file = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  const bool icon = !file && bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0;
  if (file || icon) {
    const std::string_view data = bytes.substr(0, static_cast<std::size_t>(info.size));
    return QImage::fromData(QByteArray(data.data(), static_cast<qsizetype>(data.size())), file ? "BMP" : "ICO");
  }
  // A bitmap without its file header: the header the image reader needs goes in front.
  const std::string whole = bmp_file_of_dib(bytes);
  return QImage::fromData(QByteArray(whole.data(), static_cast<qsizetype>(whole.size())), "BMP");
}

QImage object_picture(const Window& w, const Object& o) {
  if (!o.picture.empty()) return picture_image(o.picture);
  std::string name = os::native_path(o.property("PICTURE"));
  if (name.empty()) return {};
  if (name.front() != '/' && !w.file.empty()) {
    const std::string file = os::native_path(w.file);
    const std::size_t slash = file.find_last_of('/');
    const std::string beside = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + name;
    if (os::file_info(beside).exists) name = beside;
  }
  return file_picture(name);
}

QImage file_picture(std::string_view name) {
  // Read through the file layer: a name is bytes, which the toolkit's files would take as UTF-8.
  const std::optional<std::string> bytes = read_file(name);
  return bytes ? picture_image(*bytes) : QImage();
}

int32_t point_value(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 |
                              (static_cast<uint32_t>(x) & 0xFFFFu));
}

}  // namespace kesh::qt
