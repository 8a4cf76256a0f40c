// Printing: the system's printers and "PDF", which writes a job to the file the print dialog
// named, or, when none was named, to a new PDF file in pdf_folder (the user's documents folder
// unless set). Either is written as a save: a job that fails or is ended half-way leaves the
// named file as it was, and no new file. A job's page is drawn in pixels at 96 dots per inch from
// the top left corner of the printable area.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "kesh/qt/qt.h"

namespace kesh::qt {

namespace {

constexpr const char* PDF = "PDF";

// A new file name in the folder, taken (created empty) so that no other job writes it.
QString new_pdf(const std::string& folder) {
  QString dir = folder.empty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : qstr(folder);
  if (dir.isEmpty()) dir = QDir::homePath();
  QDir().mkpath(dir);
  const QString stem = dir + QStringLiteral("/print-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  for (int n = 1; n < 1000; ++n) {
    const QString name = n == 1 ? stem + QStringLiteral(".pdf") : stem + QStringLiteral("-%1.pdf").arg(n);
    QFile f(name);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
  }
  return {};
}

// Whether the PDF in `file` is whole: the toolkit writes the file's last line, "%%EOF", at the
// end of the job and says nothing when a write fails (a full disk, a size limit), so a file
// without it was cut short.
bool pdf_whole(QFile& file) {
  const qint64 size = file.size();
  constexpr qint64 TAIL = 16;
  if (size < TAIL || !file.seek(size - TAIL)) return false;
  return file.read(TAIL).contains("%%EOF");
}

}  // namespace

std::vector<std::string> QtBackend::printers() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(bytes_of(name));
  names.emplace_back(PDF);
  return names;
}

Size QtBackend::page_size() {
  QRect page;
  if (job_) {
    page = job_->printer.pageLayout().paintRectPixels(96);
  } else {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QPageSize size = printer.isNull() ? QPageSize(QPageSize::A4) : printer.defaultPageSize();
    page = QRect(QPoint(0, 0), size.sizePixels(96));
  }
  return Size{page.width(), page.height()};
}

bool QtBackend::start_job(const std::string& printer, int32_t copies, const std::string& file) {
  const std::vector<std::string> known = printers();
  if (std::find(known.begin(), known.end(), printer) == known.end()) return false;
  end_job();
  auto job = std::make_unique<Job>();
  if (printer == PDF) {
    job->printer.setOutputFormat(QPrinter::PdfFormat);
    job->file = file;
    if (file.empty()) {
      // The name reserved, empty, until the job's pages take its place.
      const QString made = new_pdf(pdf_folder);
      if (made.isEmpty()) return false;
      job->file = bytes_of(made);
      job->made = true;
    }
    // The toolkit writes the new file through the open file's own name.
    if (job->replacement.begin_native(job->file, job->written) != 0) {
      job->abandon();
      return false;
    }
    job->printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(job->written.descriptor()));
  } else {
    job->printer.setPrinterName(qstr(printer));
  }
  job->printer.setCopyCount(std::max(copies, 1));
  if (!job->painter.begin(&job->printer)) {
    job->abandon();
    return false;
  }
  const double scale = job->printer.resolution() / 96.0;
  job->painter.scale(scale, scale);
  job_ = std::move(job);
  return true;
}

void QtBackend::new_page() {
  if (!job_) return;
  job_->printer.newPage();
  job_->state = {};  // the new page's pen, brush and font are given afresh
}

bool QtBackend::end_job() {
  if (!job_) return true;
  bool whole = job_->painter.end() && job_->printer.printerState() != QPrinter::Error;
  if (job_->written.is_open()) {
    // The file takes the job's pages only now, and only whole; else it stays as it was.
    QFile pages;
    whole = whole && pages.open(job_->written.descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) &&
            pdf_whole(pages);
    pages.close();
    if (whole) whole = job_->replacement.commit(job_->written) == 0;
    if (!whole) job_->abandon();
  }
  if (whole && !job_->file.empty()) last_pdf = job_->file;
  job_.reset();
  return whole;
}

void QtBackend::draw_on_page(const DrawOp& op) {
  if (job_) paint(job_->painter, op, job_->state);
}

}  // namespace kesh::qt
