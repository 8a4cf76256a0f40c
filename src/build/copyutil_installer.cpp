// The installer: its script written beside the program, the installer compiler run on it; and
// the unit's error handler.
#include <string>
#include <vector>

#include "build/copyutil.h"
#include "build/copyutil_detail.h"
#include "editor/backups.h"
#include "library/system.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/error_detail.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "runtime/system_services.h"
#include "runtime/text.h"

namespace COPYUTIL {

namespace {

bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// A text as the script reads it back: control characters (a line break would start a line or a
// section of its own) dropped, "{" (the start of a constant) doubled.
std::string script_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (is_control(c)) continue;
    out += c;
    if (c == '{') out += '{';
  }
  return out;
}

// Whether a file name can be written into the script as it is: no double quote, which would end
// its quoted value, and no control character, which would change the name.
bool quotable_name(std::string_view name) {
  for (char c : name)
    if (c == '"' || is_control(c)) return false;
  return true;
}

}  // namespace

bool CREATEISSSCRIPT(std::string_view /*comments*/, std::string_view company, std::string_view copyright,
                     std::string_view /*trademarks*/, std::string_view product, std::string_view description,
                     std::string_view version, std::string_view files, std::string_view exe,
                     std::string_view icon, std::string& script) {
  rt::Call call("COPYUTIL", "CREATEISSSCRIPT", 0, COPYUTIL_ERRORHANDLER);
  script.clear();
  std::vector<std::string_view> sources;
  for (std::size_t at = 0, end; (end = files.find('\n', at)) != std::string_view::npos; at = end + 1) {
    const std::string_view line = files.substr(at, end - at);
    const std::size_t tab = line.find(TAB);
    if (tab != std::string_view::npos) sources.push_back(line.substr(0, tab));
  }
  for (std::string_view field : {company, copyright, product, description, version})
    if (field.find('"') != std::string_view::npos) return false;
  if (!quotable_name(exe) || !quotable_name(icon)) return false;
  for (std::string_view source : sources)
    if (!quotable_name(source)) return false;

  const std::string p = script_text(product);
  const std::string program = script_text(SYSTEM::FILEGETFNAME(exe)) + ".exe";
  const bool with_icon = !icon.empty();
  std::string s;
  s += "[Setup]\n";
  s += "AppName=" + p + "\n";
  s += "AppVerName=" + script_text(description) + "\n";
  s += "AppId=" + p + "\n";
  s += "DefaultDirName={pf}\\" + p + "\n";
  s += "DefaultGroupName=" + p + "\n";
  s += "AppPublisher=" + script_text(company) + "\n";
  s += "AppCopyright=" + script_text(copyright) + "\n";
  s += "AppVersion=v" + script_text(version) + "\n";
  s += "WizardImageFile=compiler:wizmodernimage-is.bmp\n";
  s += "WizardSmallImageFile=compiler:wizmodernsmallimage-is.bmp\n";
  s += "Compression=lzma/normal\n";
  s += "\n";
  // The program's folder keeps the ordinary rights: granting every user the right to modify it
  // would let any of them replace the installed program.
  s += "[Dirs]\n";
  s += "\n";
  s += "[Languages]\n";
  s += "Name:\"english\"; MessagesFile:\"compiler:Default.isl\"\n";
  s += "\n";
  s += "[Icons]\n";
  s += "Name:\"{group}\\" + p + "\"; Filename:\"{app}\\" + program + "\"; WorkingDir:\"{app}\";";
  if (with_icon) s += " IconFilename:\"{app}\\mainicon.ico\";";
  s += "\n";
  s += "Name:\"{group}\\Uninstall\"; Filename:\"{uninstallexe}\";\n";
  if (with_icon)
    s += "Name:\"{commondesktop}\\" + p + "\"; Filename:\"{app}\\" + program +
         "\"; WorkingDir:\"{app}\"; IconFilename:\"{app}\\mainicon.ico\";\n";
  s += "\n";
  s += "[Files]\n";
  if (with_icon) s += "Source:\"" + script_text(icon) + "\"; DestDir:\"{app}\\\"; DestName:\"mainicon.ico\";\n";
  for (std::string_view source : sources) s += "Source:\"" + script_text(source) + "\"; DestDir:\"{app}\\\";\n";
  script = std::move(s);
  return true;
}

void COPYTOINSTALLER(std::string_view title, std::string_view comments, std::string_view company,
                     std::string_view copyright, std::string_view trademarks, std::string_view product,
                     std::string_view description, std::string_view version, std::string_view files,
                     std::string_view tools) {
  rt::Call call("COPYUTIL", "COPYTOINSTALLER", 0, COPYUTIL_ERRORHANDLER);
  const std::string iscc_path = std::string(tools) + std::string(ISCC_EXE);
  SegmentedFileList list;
  GETSEGMENTEDFILELIST(files, MAX_COPYSIZE, 1, list);
  if (list.empty()) {
    detail::cannot_copy({"Some of the files do not exist, or they are too large to fit in the installer.",
                         "(the maximum size of the files to be installed is " + SYSTEM::STR(MAX_COPYSIZE) + " bytes)"});
    return;
  }
  const std::string iscc = detail::find_tool(tools, ISCC_EXE);
  if (iscc.empty()) {
    detail::cannot_copy({"This command requires the 'installer' program to create the installer.",
                         "However the installer program '" + iscc_path + "' does not exist."});
    return;
  }
  const std::string exe = detail::last_with_extension(list, SYSTEM::EXT_EXE);
  const std::string icon = detail::last_with_extension(list, SYSTEM::EXT_ICO);
  if (rt::FILESIZE(exe) <= 0 || (!icon.empty() && rt::FILESIZE(icon) <= 0)) {
    rt::raise(684);
    rt::check();
    return;
  }
  std::string script;
  if (!CREATEISSSCRIPT(comments, company, copyright, trademarks, product, description, version, files, exe, icon,
                       script)) {
    detail::cannot_copy({"A file name or a version field holds a double quote or a control character,",
                         "which the installer script cannot hold."});
    return;
  }
  const std::string folder = SYSTEM::FILEGETDRIVE(exe) + SYSTEM::FILEGETDIR(exe);
  const std::string output_name = SYSTEM::FILEGETFNAME(exe) + "-install";
  const std::string script_file = folder + output_name + ".iss";
  const std::string installer = folder + output_name + ".exe";
  // No installer is made from a script that was not written (an older one may lie there).
  // A window that shows the script saves its changes first, the script it showed is kept as a
  // restore point, and the window shows the new script afterwards.
  if (!TEXTEDIT::replace_shown_file(script_file, script)) {
    rt::check();
    return;
  }
  // Only an installer this run makes may be reported as created.
  rt::DELETEFILE(installer);
  rt::check();
  const std::string arguments = "/O" + SYSTEM::STRADDQUOTES(folder) + " /F" + SYSTEM::STRADDQUOTES(output_name) +
                                " " + SYSTEM::STRADDQUOTES(script_file);
  rt::ProgramEnd end;
  rt::raise(rt::RUNPROCESS(iscc.c_str(), arguments.c_str(), SYSTEM::SW_SHOWNORMAL | SYSTEM::EXEC_WAIT, end));
  if (rt::check()) end = rt::ProgramEnd{};
  // What a compiler that failed or crashed left behind is no installer.
  std::string text = (!end.failed() && rt::FILESIZE(installer) >= 1 ? "Created " : "Could not create ") + installer;
  if (end.failed()) text += "\nThe installer compiler '" + iscc + "' " + rt::program_end_text(end) + ".";
  rt::Str answer(rt::UNBOUNDED);
  rt::MSGBOX_RT(title, text, "Close\nShow Script", answer);
  if (answer.str() != "Show Script") return;
  rt::Str chosen(rt::UNBOUNDED);
  rt::LISTBOX_RT(title, script_file + "\n(Double click to copy to clipboard)", script, chosen);
  if (!chosen.str().empty()) rt::SETTEXT_CLIPBOARD(SYSTEM::Sysclipboard, script);
}

void COPYUTIL_ERRORHANDLER(int32_t number) {
  if (!SYSTEM::enter_errorhandler()) return;
  std::string reason;
  if (SYSTEM::is_write_error(number) && number != SYSTEM::ERR_DISK_FULL)
    reason = "File(s) were not saved, the file or disk is read-only or the directory is full.\n"
             "Save to a different file or disk instead.";
  else if (number == SYSTEM::ERR_DISK_FULL)
    reason = "File(s) were not saved, the disk is full.\nSave to a different file or disk instead.";
  else if (SYSTEM::is_failed_start(number))
    reason = "Cannot run external program.";
  // A program stopped at its time limit is named on a line of its own.
  if (const std::string detail = rt::error_detail(); !reason.empty() && !detail.empty()) reason += "\n" + detail;
  if (reason.empty()) {
    SYSTEM::ERRORBOX_DECIDE(number, number == SYSTEM::ERR_RESOURCE_FILE_MISSING ||
                                        SYSTEM::is_continuable_after_start(number));
    return;
  }
  rt::PLAYSOUND("");
  SYSTEM::MSGBOX("Error", std::string(rt::ERRORTEXT(number)) + " (error " + SYSTEM::STR(number) + ").\n" + reason,
                 "OK\n");
  SYSTEM::reset_errorhandler();
  rt::mark_handled();
}

}  // namespace COPYUTIL
