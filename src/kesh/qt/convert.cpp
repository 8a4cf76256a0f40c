// Conversions between the model's values and the toolkit's: texts, colours, fonts, pictures.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "kesh/bitmap.h"
#include "kesh/qt/qt.h"
#include "kesh/util.h"

namespace kesh::qt {

QString qstr(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string bytes_of(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QColor qcolour(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

int32_t colour_of(const QColor& colour) {
  return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

QFont qfont(const Font& font) {
  QFont f;
  const QString family = qstr(font.name);
  f.setFamily(family);
  // Families this system may lack fall back to one of the same kind.
  const QString lower = family.toLower();
  if (lower.contains(QLatin1String("courier")) || lower.contains(QLatin1String("mono")) ||
      lower.contains(QLatin1String("console")) || lower.contains(QLatin1String("fixed")))
    f.setStyleHint(QFont::TypeWriter);
  else if (lower.contains(QLatin1String("sans")) || lower.contains(QLatin1String("arial")) ||
           lower.contains(QLatin1String("helvetica")) || lower.contains(QLatin1String("tahoma")) ||
           lower.contains(QLatin1String("verdana")))
    f.setStyleHint(QFont::SansSerif);
  else if (lower.contains(QLatin1String("serif")) || lower.contains(QLatin1String("times")))
    f.setStyleHint(QFont::Serif);
  f.setPointSize(font.size > 0 ? font.size : 8);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  return f;
}

namespace {

uint32_t u32(std::string_view b, std::size_t at) {
  if (b.size() < at + 4) return 0;
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

void put32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

QImage picture_image(std::string_view bytes) {
  const PictureInfo info = picture_info(bytes);
  if (info.size == 0) return {};
  const std::size_t size = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(info.size));
  QByteArray data(bytes.data(), static_cast<qsizetype>(size));
  const bool file = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  const bool icon = !file && bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0;
  if (file) return QImage::fromData(data, "BMP");
  if (icon) return QImage::fromData(data, "ICO");
  // A bitmap without its file header: the header the image reader needs goes in front.
  const uint32_t header = u32(bytes, 0);
  const uint32_t compression = header >= 40 ? u32(bytes, 16) : 0;
  const uint32_t masks = header == 40 && compression == 3 ? 12 : 0;
  const uint32_t entry = header == 12 ? 3 : 4;
  const uint32_t offset = 14 + header + masks + static_cast<uint32_t>(info.colours) * entry;
  QByteArray whole("BM");
  put32(whole, static_cast<uint32_t>(14 + data.size()));
  put32(whole, 0);
  put32(whole, offset);
  whole.append(data);
  return QImage::fromData(whole, "BMP");
}

QImage object_picture(const Window& w, const Object& o) {
  if (!o.picture.empty()) return picture_image(o.picture);
  std::string name = o.property("PICTURE");
  if (name.empty()) return {};
  QString path = qstr(name);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QFileInfo info(path);
  if (info.isRelative() && !w.file.empty()) {
    QFileInfo beside(QFileInfo(qstr(w.file)).absolutePath() + QLatin1Char('/') + path);
    if (beside.exists()) info = beside;
  }
  QFile f(info.filePath());
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.read(4096000);
  return picture_image(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

int32_t point_value(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 |
                              (static_cast<uint32_t>(x) & 0xFFFFu));
}

}  // namespace kesh::qt
