// The zip file: every file packed with the zip tool, the archive proved with the unzip tool.

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "build/copyutil.h"
#include "build/copyutil_detail.h"
#include "library/system.h"
#include "os/files.h"
#include "os/process.h"
#include "os/text.h"
#include "runtime/codec.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "runtime/path.h"
#include "runtime/program_wait.h"

namespace COPYUTIL {

namespace detail {

std::string shown_list(const std::vector<std::string>& names) {
  std::string out;
  const bool cut = names.size() > static_cast<std::size_t>(MAX_LISTFILES);
  const std::size_t shown = cut ? MAX_LISTFILES - 1 : names.size();
  for (std::size_t i = 0; i < shown; ++i) out += "\t" + names[i] + "\n";
  if (cut) out += "\t...(more)...\n";
  return out + "\t\n";
}

void report_copied(std::string_view verb, std::string_view failed_verb, std::size_t count,
                   std::string_view where, const std::vector<std::string>& failures) {
  const int32_t n = static_cast<int32_t>(count);
  if (failures.empty()) {
    SYSTEM::MSGBOX("Successfully " + std::string(verb) + " " + SYSTEM::STR(n) + " file" + STRPLURAL(n) + " to '" +
                   std::string(where) + "'.");
    return;
  }
  const int32_t m = static_cast<int32_t>(failures.size());
  SYSTEM::MSGBOX("The following file" + STRPLURAL(m) + " could not be " + std::string(failed_verb) + ":\n\n" +
                 shown_list(failures) + "The file" + STRPLURAL(m) +
                 " could not be found, or the destination could not be written to.\n");
}

std::string find_tool(std::string_view tools, std::string_view name) {
  // A folder left empty names no folder: the root is not searched for the tool.
  std::vector<std::string> folders;
  if (!rt::is_unset_folder(tools)) folders.emplace_back(tools);
  const std::string found = os::find_program(name, folders);
  return rt::FILESIZE(found) >= 0 ? found : std::string();
}

std::string last_with_extension(const SegmentedFileList& list, std::string_view ext) {
  const std::string names = GETEXTNFILELIST(list, ext);
  if (names.empty()) return {};
  const std::size_t start = names.rfind('\n', names.size() - 2);
  return names.substr(start == std::string::npos ? 0 : start + 1, names.size() - 1 - (start == std::string::npos ? 0 : start + 1));
}

void cannot_copy(std::initializer_list<std::string_view> lines) {
  std::string text = "Cannot copy files.\n";
  for (std::string_view line : lines) text += std::string(line) + "\n";
  SYSTEM::MSGBOX(text);
}

bool refuse_same_names(const SegmentedFileList& list, std::string_view where) {
  std::map<std::string, int> seen;
  for (const Tsegmentedfile& f : list) ++seen[os::fold(SYSTEM::FILEGETFNAME(f.name) + SYSTEM::FILEGETEXT(f.name))];
  std::vector<std::string> clashing;
  for (const Tsegmentedfile& f : list)
    if (seen[os::fold(SYSTEM::FILEGETFNAME(f.name) + SYSTEM::FILEGETEXT(f.name))] > 1) clashing.push_back(f.name);
  if (clashing.empty()) return false;
  SYSTEM::MSGBOX("Cannot copy files.\n" + std::string(where) +
                 " cannot hold two files of the same name (the files go there without their folders):\n\n" +
                 shown_list(clashing) + "Give each file a name of its own and try again.\n");
  return true;
}

}  // namespace detail

namespace {

constexpr std::string_view LISTING = "unzip.err";
constexpr std::string_view ZIP_EXT = ".zip";
// Runs a tool with its arguments as a vector (no command line to split, no command processor:
// a character of a file's name can do no more than name the file), its output going to the
// descriptor (its input from `input`, when one is given), and waits for it to end as RUNPROGRAM's
// modal wait does, at most the tools' time limit. False, with the error handled, when it could
// not be started (901) or was stopped at the limit (905).
bool run_tool(const std::string& tool, const std::vector<std::string>& argv, int output, int input = -1) {
  os::Child child;
  os::SpawnOptions options;
  options.output = output;
  options.input = input;
  options.own_group = true;
  int32_t error = child.start(tool, argv, options) != 0 ? rt::ERR_EXE_NOT_FOUND : 0;
  int32_t exit_code = 0;
  if (error == 0) error = rt::wait_program(child, rt::LAUNCH_MODAL_WAIT, tool, rt::ProgramKind::Tool, exit_code);
  if (error == 0) return true;
  rt::raise(error);
  rt::check();
  return false;
}

// The unzip tool reads the name of the archive it is given as a pattern ("x[1].zip" would list
// "x1.zip"): the archive goes to it open, as its standard input, under a name that holds no
// pattern's characters. Not open (-1) when it cannot be read; the listing then finds nothing.
class ArchiveInput {
 public:
  explicit ArchiveInput(const std::string& zip_file) {
    static_cast<void>(file_.open(zip_file, os::Access::Read, os::Share::Read, os::Disposition::Existing));
  }
  int descriptor() const { return file_.descriptor(); }
  static std::string name() { return std::string(os::STANDARD_INPUT_NAME); }

 private:
  os::File file_;
};

// The archive's short listing, written to the listing file, which is created afresh. Empty when
// nothing could be listed.
std::string archive_listing(const std::string& unzip, const std::string& listing, const std::string& zip_file) {
  rt::DELETEFILE(listing);
  rt::check();
  os::File out;
  if (out.create_native(os::native_path(listing), 0644) != 0) {
    rt::raise(652);
    rt::check();
    return {};
  }
  const ArchiveInput archive(zip_file);
  const bool ran = archive.descriptor() >= 0 &&
                   run_tool(unzip, {unzip, "-Z", "-s", "--t", "--h", ArchiveInput::name()}, out.descriptor(),
                            archive.descriptor());
  out.close();
  if (!ran) return {};
  rt::Value text = rt::Value::string();
  if (!SYSTEM::LOADFILE(listing, SYSTEM::FILE_TEXT, text)) {
    rt::check();
    return {};
  }
  return text.kind() == rt::Kind::String ? text.as_str().str() : std::string();
}

// The archive's verbose listing ("unzip -v -qq": size, method, packed size, ratio, date, time,
// CRC-32 and name on each line), read back through an unnamed temporary file. Empty when nothing
// could be listed.
std::string archive_crcs(const std::string& unzip, const std::string& zip_file) {
  os::File temp;
  if (temp.create_unnamed() != 0) return {};
  std::string text;
  const ArchiveInput archive(zip_file);
  if (archive.descriptor() >= 0 &&
      run_tool(unzip, {unzip, "-v", "-qq", ArchiveInput::name()}, temp.descriptor(), archive.descriptor())) {
    char buffer[65536];
    for (int64_t n; (n = temp.read_at(buffer, sizeof buffer, static_cast<int64_t>(text.size()))) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Whether a line of the verbose listing names the file (exactly) with that CRC-32.
bool crc_listed(std::string_view listing, std::string_view name, uint32_t crc) {
  for (std::size_t at = 0, end; at < listing.size(); at = end + 1) {
    end = listing.find('\n', at);
    if (end == std::string_view::npos) end = listing.size();
    std::string_view line = listing.substr(at, end - at);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t from = 0;
    std::string_view crc_field;
    for (int field = 1; field <= 8 && from < line.size(); ++field) {
      from = line.find_first_not_of(" \t", from);
      if (from == std::string_view::npos) break;
      const std::size_t to = std::min(line.find_first_of(" \t", from), line.size());
      if (field == 7) crc_field = line.substr(from, to - from);
      if (field == 8) {
        uint32_t listed = 0;
        const auto [p, ec] = std::from_chars(crc_field.data(), crc_field.data() + crc_field.size(), listed, 16);
        if (line.substr(from) == name && ec == std::errc() && p == crc_field.data() + crc_field.size() &&
            crc_field.size() == 8 && listed == crc)
          return true;
      }
      from = to;
    }
  }
  return false;
}

// The CRC-32 of a file's bytes; false when it cannot be read whole.
bool file_crc(const std::string& name, uint32_t& crc) {
  std::ifstream in(os::native_path(name), std::ios::binary);
  if (!in) return false;
  crc = 0;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    crc = rt::crc32_of(std::string_view(buffer, static_cast<std::size_t>(in.gcount())), crc);
  return in.eof();
}

// The file the zip tool writes for a name: it adds ".zip" to a name whose last part has no dot.
std::string archive_name(std::string name) {
  const std::size_t folder_end = name.find_last_of("/\\");
  if (name.find('.', folder_end == std::string::npos ? 0 : folder_end + 1) == std::string::npos) name += ZIP_EXT;
  return name;
}

}  // namespace

void COPYTOZIP(std::string_view title, std::string_view files, std::string_view tools) {
  rt::Call call("COPYUTIL", "COPYTOZIP", 0, COPYUTIL_ERRORHANDLER);
  const std::string zip_path = std::string(tools) + std::string(ZIP_EXE);
  const std::string unzip_path = std::string(tools) + std::string(UNZIP_EXE);
  SegmentedFileList list;
  GETSEGMENTEDFILELIST(files, MAX_COPYSIZE, 1, list);
  if (list.empty()) {
    detail::cannot_copy({"Some of the files do not exist, or they are too large to fit in the zip file.",
                         "(the maximum zip file size is " + SYSTEM::STR(MAX_COPYSIZE) + " bytes)"});
    return;
  }
  if (detail::refuse_same_names(list, "The zip file")) return;
  const std::string zip = detail::find_tool(tools, ZIP_EXE);
  if (zip.empty()) {
    detail::cannot_copy({"This command requires the 'zip' program to compress the files.",
                         "However the zip program '" + zip_path + "' does not exist."});
    return;
  }
  const std::string unzip = detail::find_tool(tools, UNZIP_EXE);
  if (unzip.empty()) {
    detail::cannot_copy({"This command requires the 'unzip' program to test the zipped files.",
                         "However the unzip program '" + unzip_path + "' does not exist."});
    return;
  }

  std::string proposed = "out.zip";
  const std::string exe = detail::last_with_extension(list, SYSTEM::EXT_EXE);
  if (!exe.empty()) proposed = rt::CHANGEEXTENSION(exe, ".zip");
  rt::Str answer(rt::UNBOUNDED);
  answer = proposed;
  rt::SAVEASDIALOG(title, 0, proposed, answer);
  if (answer.str().empty()) return;
  const std::string zip_file = archive_name(answer.str());

  // A fresh archive: what an earlier one held must not be reported as zipped now.
  rt::DELETEFILE(zip_file);
  rt::check();
  // The zip tool's own report is not read (its window would be minimized): it goes nowhere.
  for (const Tsegmentedfile& f : list)
    if (!run_tool(zip, {zip, os::native_path(zip_file), "-j", "-9", os::native_path(f.name)}, os::DISCARD)) break;

  const std::string listing = archive_listing(unzip, std::string(tools) + std::string(LISTING), zip_file);
  // A name and a size prove nothing about the bytes: each entry's CRC-32 must be its file's.
  const std::string crcs = listing.empty() ? std::string() : archive_crcs(unzip, zip_file);
  std::vector<std::string> failures;
  for (const Tsegmentedfile& f : list) {
    const std::string name = SYSTEM::FILEGETFNAME(f.name) + SYSTEM::FILEGETEXT(f.name);
    uint32_t crc = 0;
    if (!ISNAMEINLIST(listing, name, f.size) || !file_crc(f.name, crc) || !crc_listed(crcs, name, crc))
      failures.push_back(f.name);
  }
  detail::report_copied("zipped", "zipped", list.size(), zip_file, failures);
}

}  // namespace COPYUTIL
