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

QImage picture_image(std::string_view bytes) {
  const PictureInfo info = picture_info(bytes);
  if (info.size == 0) return {};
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
