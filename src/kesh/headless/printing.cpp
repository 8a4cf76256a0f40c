// Print jobs without a display: each job is recorded page by page.
#include <algorithm>

#include "kesh/headless/headless.h"

namespace kesh {

bool HeadlessBackend::start_job(const std::string& printer, int32_t copies, const std::string& file) {
  if (std::find(printer_names.begin(), printer_names.end(), printer) == printer_names.end())
    return false;
  PrintJob job;
  job.printer = printer;
  job.copies = copies;
  job.file = file;
  job.pages.emplace_back();
  jobs.push_back(std::move(job));
  return true;
}

void HeadlessBackend::new_page() {
  if (!jobs.empty() && !jobs.back().finished) jobs.back().pages.emplace_back();
}

bool HeadlessBackend::end_job() {
  if (!jobs.empty()) jobs.back().finished = true;
  return true;
}

}  // namespace kesh
