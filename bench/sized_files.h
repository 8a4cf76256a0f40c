// Two generated input files of about 1 MB and 10 MB in a temporary folder, made once per
// benchmark program and removed at its end, so that a benchmark shows how its cost grows; and the
// temporary folder itself, for benchmarks that write their inputs otherwise.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

inline constexpr std::size_t BASE_SIZE = 1 << 20;

// A new folder in the system's temporary folder, removed with everything in it at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ide-bench-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file named `name` in the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class SizedFiles {
 public:
  // `generate(size)` gives a text of about `size` bytes; the files are named name and
  // name with "10" before the extension.
  template <class Generate>
  SizedFiles(const std::string& stem, const std::string& extension, Generate generate)
      : small_(folder_ / (stem + extension)), large_(folder_ / (stem + "10" + extension)) {
    std::ofstream(small_, std::ios::binary) << generate(BASE_SIZE);
    std::ofstream(large_, std::ios::binary) << generate(10 * BASE_SIZE);
  }

  // The file of about `factor` MB (1 or 10).
  const std::string& of(int64_t factor) const { return factor == 1 ? small_ : large_; }

 private:
  BenchFolder folder_;
  std::string small_;
  std::string large_;
};

}  // namespace bench
