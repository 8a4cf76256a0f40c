// The About box: the system report, the layout of the box and its button actions, and the small
// routines beside it (MAKELONG, NOFILE, the start-up sound, ISWINDOWSNT).
#include "dialogs/commdlgs_about.h"

#include <algorithm>
#include <string>

#include "datafiles/value_text.h"
#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_windows.h"
#include "library/system.h"
#include "runtime/drawing.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/fonts.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/registry.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace COMMDLGS {

namespace {

// First argument of the rt::Call that ABOUTDIALOGINFO, ABOUTDIALOG, ABOUTDLG and NOFILE open with,
// next to the routine's own name and the unit's error handler. The helpers without such a call
// announce nothing of their own.
const char* const CLASS = "COMMDLGS";
constexpr int32_t MARGIN = 10;
// Bounds each report line before the caller's own limit is applied, and sizes the buffer for the
// work area text.
constexpr int32_t REPORT_LINE_MAX = 1024;
constexpr int32_t SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CXICON = 11, SM_CYICON = 12,
                  SM_MOUSEPRESENT = 19, SM_DEBUG = 22, SM_NETWORK = 63, SM_CLEANBOOT = 67,
                  SM_MOUSEWHEELPRESENT = 75, SM_CMONITORS = 80;

// Raising does not end the routine: the error is left pending and the caller still gets the first
// max characters, so a cut text is both reported and usable.
std::string bounded(std::string_view text, int32_t max) {
  if (static_cast<int32_t>(text.size()) <= max) return std::string(text);
  rt::raise(rt::ERR_FIXED_STRING);
  return std::string(text.substr(0, max));
}

std::string metric(int32_t index) {
  int32_t v = 0;
  rt::GETSYSTEMMETRICS(index, v);
  return SYSTEM::STR(v);
}

// Only the value is reported; the flags are received because the call needs somewhere to put them.
std::string parameter(int32_t action) {
  int32_t v = 0, flags = 0;
  rt::SYSTEMPARAMETERSINFO(action, 0, v, flags);
  return SYSTEM::STR(v);
}

std::string registry(std::string_view key, std::string_view name) {
  rt::Str data;
  int32_t type = 0, size = 0;
  rt::REGGETSETTINGINFO_RT(SYSTEM::HKEY_LOCAL_MACHINE, key, name, data, type, size);
  return data.str();
}

// A Fixed count of bytes (raw ten-thousandths) divided by `unit`, floored.
std::string whole(int64_t raw, int64_t unit) {
  // The raw count is in ten-thousandths, so the divisor is scaled to match: with unit 1024 it is
  // 10240000, and a raw 20480000 (2048 bytes) gives 2.
  const int64_t divisor = unit * 10000;
  int64_t q = raw / divisor;
  // C++ division rounds towards zero, so a negative count with a remainder needs one step down to
  // be floored: raw -1 gives quotient 0 and then -1.
  if (raw % divisor != 0 && raw < 0) --q;
  return std::to_string(q);
}

std::string memory(int32_t code) {
  int64_t bytes = 0;
  rt::MEMORYSTATUS(code, bytes);
  return whole(bytes, 1024) + " KB";
}

std::string lower(std::string_view text) {
  rt::Str out;
  rt::STRLOWER(text, out);
  return out.str();
}

// The extension is lower-cased first, so a help file is recognised in any letter case.
bool is_help_file(std::string_view name) {
  const std::string ext = lower(SYSTEM::FILEGETEXT(name));
  return ext == SYSTEM::EXT_HLP || ext == SYSTEM::EXT_CHM || ext == SYSTEM::EXT_HTM || ext == SYSTEM::EXT_HTML;
}

// A help action: a help file, a line feed and a topic. Empty texts when the action is none.
void help_action(std::string_view action, std::string& file, std::string& topic) {
  // Cleared before any test, so the early return below leaves both empty. Callers take an empty
  // file as the sign that the action is no help action.
  file.clear();
  topic.clear();
  rt::Str first;
  rt::STRLINE(action, 1, first);
  const std::string name = SYSTEM::STRRTRIMCRLF(first.str());
  if (!is_help_file(name)) return;
  // Everything after the first line feed is the topic: "guide.chm\nIntro" gives the file guide.chm
  // and the topic Intro. Without a line feed the file is still set and only the topic is empty.
  const size_t lf = action.find('\n');
  file = name;
  topic = lf == std::string_view::npos ? "" : SYSTEM::STRRTRIMCRLF(action.substr(lf + 1));
}

}  // namespace

bool TBUTTONS::in_use(int32_t k) const {
  // The range test comes first because k indexes the arrays as k - 1; a position outside 1 to 5 is
  // simply not in use.
  return k >= 1 && k <= 5 && !caption[k - 1].empty() && !action[k - 1].empty();
}

TBUTTONS TBUTTONS_NEW() { return TBUTTONS(); }

void TBUTTONS_SET(TBUTTONS& b, int32_t k, std::string_view caption, std::string_view action) {
  // A position outside 1 to 5 is ignored without raising an error.
  if (k < 1 || k > 5) return;
  b.caption[k - 1] = bounded(caption, TBUTTONS::CAPTION_MAX);
  b.action[k - 1] = bounded(action, TBUTTONS::ACTION_MAX);
}

TBUTTONS MAKE_TBUTTONS(std::initializer_list<std::string_view> texts) {
  TBUTTONS b = TBUTTONS_NEW();
  int32_t k = 1;
  // Texts are taken two at a time. The end is tested before std::next, so the iterator never
  // passes it; a last text without a partner is dropped, and so are pairs after the fifth.
  for (auto it = texts.begin(); it != texts.end() && std::next(it) != texts.end() && k <= 5; it += 2, ++k)
    TBUTTONS_SET(b, k, *it, *std::next(it));
  return b;
}

std::string cut_line(std::string_view line, int32_t limit) {
  // A limit of 3 or less means no cutting, since the dots alone would fill it. With limit 10,
  // "Mouse present = 1" becomes "Mouse p...", exactly 10 characters.
  if (limit <= 3 || static_cast<int32_t>(line.size()) <= limit) return std::string(line);
  return std::string(line.substr(0, limit - 3)) + "...";
}

std::string ABOUTDIALOGINFO(int32_t line_limit) {
  rt::Call call(CLASS, "ABOUTDIALOGINFO", 0, COMMDLGS_ERRORHANDLER);
  const std::string program_folder = rt::PROGRAMFOLDER();
  rt::Str now;
  rt::TIMENOWSTR(now);
  // The length of the pattern, 19, is used to keep date and time to whole seconds; whatever
  // follows in the time text is dropped.
  const int32_t stamp = static_cast<int32_t>(std::string_view("YYYY-MM-DD hh:mm:ss").size());

  // The buffer is filled to 260 characters beforehand, the same length that is passed to the call
  // below; change both together.
  rt::Value wallpaper = rt::Value::string(std::string(260, ' '), 260);
  int32_t flags = 0;
  rt::SYSTEMPARAMETERSINFO_TEXT(rt::SPI_GETDESKWALLPAPER, 260, wallpaper, flags);

  // The volume of the executable's drive; a path without a drive names the root of this system.
  rt::Value label = rt::Value::string();
  int32_t serial = 0;
  rt::VOLUMEINFO(rt::Value::string(SYSTEM::FILEGETDRIVE(program_folder) + "\\"), label, serial);

  rt::Str os_name;
  int32_t major = 0, minor = 0;
  rt::SYSTEMINFO(os_name, major, minor);

  // Four integers to receive the work area; the record is then turned into text as a whole for the
  // report.
  rt::Value area = rt::Value::record(
      {rt::Value::integer(0), rt::Value::integer(0), rt::Value::integer(0), rt::Value::integer(0)});
  rt::SYSTEMPARAMETERSINFO_BUFFER(rt::SPI_GETWORKAREA, 0, area, flags);
  rt::Str area_text(REPORT_LINE_MAX);
  rt::VALUETOTEXT(area, 0, area_text);

  const std::string version_key = SYSTEM::REGGETCURRENTVERSION();
  const std::string lines[] = {
      "Application directory = " + program_folder,
      "Application name = " + rt::PROGRAMNAME(),
      "Clean boot = " + metric(SM_CLEANBOOT),
      "Command processor = " + rt::GETENVIRONMENT("COMSPEC"),
      "Current disk and directory = " + rt::CURRENTFOLDER(),
      "Date/Time = " + now.str().substr(0, stamp),
      "Debug Windows = " + metric(SM_DEBUG),
      "Desktop wallpaper = " + wallpaper.as_str().str(),
      "Disk free space = " + whole(rt::DISKSPACE("\\"), 1000000) + " MB",
      "Disk label = " + label.as_str().str(),
      "Disk serial number = " + SYSTEM::HEXSTR(serial, 8, "0"),
      "Icon size = " + metric(SM_CXICON) + " x " + metric(SM_CYICON),
      "Memory (physical) = " + memory(3),
      "Memory (stack space) = " + memory(1),
      "Memory (total available) = " + memory(2),
      "Monitor count = " + metric(SM_CMONITORS),
      "Mouse present = " + metric(SM_MOUSEPRESENT),
      "Mouse wheel present = " + metric(SM_MOUSEWHEELPRESENT),
      "Network = " + metric(SM_NETWORK),
      "NtfsDisable8dot3NameCreation = " +
          registry("SYSTEM\\CurrentControlSet\\Control\\FileSystem", "NtfsDisable8dot3NameCreation"),
      "Operating system = " + os_name.str() + " (v" + SYSTEM::STR(major) + "." + SYSTEM::STR(minor) + ")",
      "Program arguments = " + rt::COMMANDLINE(),
      "Registered Organization = " + registry(version_key, "RegisteredOrganization"),
      "Registered Owner = " + registry(version_key, "RegisteredOwner"),
      "Screen size = " + metric(SM_CXSCREEN) + " x " + metric(SM_CYSCREEN),
      "Screen saver available = " + parameter(rt::SPI_GETSCREENSAVEACTIVE),
      "Screen saver running = " + parameter(rt::SPI_GETSCREENSAVERRUNNING),
      "Screen saver timeout = " + parameter(rt::SPI_GETSCREENSAVETIMEOUT),
      "Screen work area = " + area_text.str(),
      "Windows directory = " + rt::GETENVIRONMENT("WINDIR"),
      "Windows Product Id = " + registry(version_key, "ProductId"),
  };
  std::string report;
  // The fixed bound runs before the caller's limit, so a line over 1024 characters leaves an error
  // pending even when line_limit would have cut it shorter anyway.
  for (const std::string& line : lines) report += cut_line(bounded(line, REPORT_LINE_MAX), line_limit) + "\n";
  return report;
}

void ABOUTDIALOG(std::string_view caption, std::string_view picture, std::string_view info, const TBUTTONS& buttons) {
  rt::Call call(CLASS, "ABOUTDIALOG", 0, COMMDLGS_ERRORHANDLER);
  windows::Bound& b = windows::bound();
  rt::LOAD(b.aboutdlg);
  // Everything below measures and moves controls of the loaded window, so a failed load ends here.
  if (rt::failed()) return;
  const int32_t flags = SYSTEM::DRAW_PICTUREFLAG;
  const int32_t pw = rt::PICTUREWIDTH(b.aboutdlg, picture, flags);
  const int32_t ph = rt::PICTUREHEIGHT(b.aboutdlg, picture, flags);
  int32_t ex = 0, ey = 0, ew = 0, eh = 0;
  // Only the top edge ey is kept from the loaded layout; the width, height and left edge are
  // worked out anew below.
  rt::GETPOSITION(b.about_edit1, 0, ex, ey, ew, eh);
  if (rt::FILESIZE(picture) > 0)
    rt::DRAWPICTURE(b.aboutdlg, picture, 8, ey + 2, pw + 8, ey + 2 + ph,
                    SYSTEM::ALIGN_TOPLEFT + SYSTEM::DRAW_PICTUREFLAG + SYSTEM::DRAW_PICTUREFLAG2,
                    SYSTEM::COLOR_LIGHTGREY);

  int32_t scroll = 0;
  rt::GETSYSTEMMETRICS(SM_CXVSCROLL, scroll);
  // Room for the text, a vertical scroll bar and a margin on both sides: a text 300 wide with a 17
  // wide bar gives 337.
  ew = rt::TEXTWIDTH(b.aboutdlg, info) + scroll + 2 * MARGIN;
  // Beyond 25 lines the edit area stops growing: its height is measured from 25 line feeds instead
  // of the text.
  const bool long_text = rt::STRLINECOUNT(info) > 25;
  eh = rt::TEXTHEIGHT(b.aboutdlg, long_text ? SYSTEM::STRMAKE("\n", 25) : std::string(info)) + MARGIN;
  rt::SETTEXT(b.about_edit1, info);
  // The picture ends at pw + 8, so the text starts one margin to its right: a picture 100 wide
  // puts it at 118.
  ex = pw + 8 + MARGIN;
  rt::SETPOSITION(b.about_edit1, 0, ex, ey, ew, eh);

  int32_t lo = 0, hi = 0;
  rt::CONTROLLBOUND(b.about_pushbutton1, lo);
  rt::CONTROLUBOUND(b.about_pushbutton1, hi);
  // The buttons go below the edit area, which is why its height has to be settled first. Their
  // horizontal place is left to the centring at the end.
  for (int32_t k = lo; k <= hi; ++k) {
    const rt::Value button = rt::CONTROLARRAY(b.about_pushbutton1, k);
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(button, 0, x, y, w, h);
    rt::SETPOSITION(button, 0, x, ey + eh + 2 * MARGIN, w, h);
  }
  int32_t lx = 0, ly = 0, lw = 0, lh = 0;
  // Starting values for the window size in case no button is in use; otherwise the loop leaves the
  // position of the last button in use here.
  rt::GETPOSITION(b.about_pushbutton1, 0, lx, ly, lw, lh);
  int32_t count = 0;
  for (int32_t k = lo; k <= hi; ++k) {
    const rt::Value button = rt::CONTROLARRAY(b.about_pushbutton1, k);
    if (buttons.in_use(k)) {
      rt::SETCAPTION(button, buttons.caption[k - 1]);
      rt::SETVISIBLE(button, true);
      // The action is stored as the caption of the label with the same index. ABOUTDLG reads it
      // back from there, so the TBUTTONS value is not needed once the box is set up.
      rt::SETCAPTION(rt::CONTROLARRAY(b.about_label1, k), buttons.action[k - 1]);
      ++count;
      rt::GETPOSITION(button, 0, lx, ly, lw, lh);
    } else {
      rt::SETCAPTION(button, "");
      rt::SETVISIBLE(button, false);
    }
  }
  int32_t wx = 0, wy = 0, ww = 0, wh = 0;
  rt::GETPOSITION(b.aboutdlg, 0, wx, wy, ww, wh);
  // Wide enough for whichever reaches further right, the edit area or the last button in use, plus
  // two margins.
  ww = SYSTEM::MAXVAL(ex + ew + 2 * MARGIN, lx + lw + 2 * MARGIN);
  wh = ly + lh + 2 * MARGIN;
  rt::SETPOSITION(b.aboutdlg, 0, wx, wy, ww, wh);
  // Comes after the window has been given its final size and the buttons in use have been counted,
  // as both go into the centring.
  SYSTEM::ADJUSTCONTROLPOS(b.aboutdlg, b.about_pushbutton1, count, 0, SYSTEM::ALIGN_CENTER, SYSTEM::ALIGN_TOP);
  rt::SETCAPTION_WINDOW(b.aboutdlg, caption);
  PLAYMICROSOFTSOUND();
  rt::SHOW(b.aboutdlg, 1);
}

// The keywords are tried first and in any letter case, then the web prefixes, which are compared
// exactly; what is left is read as a help action.
void run_about_action(std::string_view action) {
  windows::Bound& b = windows::bound();
  if (rt::STRCOMPARE(action, "UNLOAD", SYSTEM::STR_IGNORECASE) == 0) {
    rt::UNLOAD(b.aboutdlg);
  } else if (rt::STRCOMPARE(action, "COPY", SYSTEM::STR_IGNORECASE) == 0) {
    // The text is taken from the edit control, so the copy holds what the box shows at that
    // moment.
    rt::SETTEXT_CLIPBOARD(rt::make_reference("clipboard"), SYSTEM::STRNL2CRNL(rt::GETTEXT(b.about_edit1)));
    rt::PLAYSOUND("");
  } else if (action.substr(0, 4) == "www." || action.substr(0, 5) == "http:") {
    SYSTEM::OPENBROWSER(rt::GETCAPTION_WINDOW(b.aboutdlg), action);
  } else {
    std::string file, topic;
    help_action(action, file, topic);
    if (file.empty()) return;  // no help action: nothing to do
    if (!topic.empty())
      SYSTEM::MULTIHELP(0, file, SYSTEM::HELP_KEY, topic);
    else
      rt::PLAYSOUND("");
  }
}

int32_t ABOUTDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "ABOUTDLG", 0, COMMDLGS_ERRORHANDLER);
  windows::Bound& b = windows::bound();
  if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE) {
    rt::UNLOAD(b.aboutdlg);
  } else if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_F1) {
    // F1 belongs to no particular button: the labels are searched in index order and the first
    // action with both a help file and a topic is opened.
    int32_t lo = 0, hi = 0;
    rt::CONTROLLBOUND(b.about_label1, lo);
    rt::CONTROLUBOUND(b.about_label1, hi);
    for (int32_t k = lo; k <= hi; ++k) {
      std::string file, topic;
      help_action(rt::GETCAPTION(rt::CONTROLARRAY(b.about_label1, k)), file, topic);
      if (!file.empty() && !topic.empty()) {
        SYSTEM::MULTIHELP(0, file, SYSTEM::HELP_KEY, topic);
        return 0;
      }
    }
    rt::PLAYSOUND("");
  } else if (event == SYSTEM::COMMAND_EVENT) {
    // The callback gets only a control id, so the reference is rebuilt from the window's name and
    // that id.
    const rt::Value sender = rt::make_reference(rt::ref_name(b.aboutdlg), id);
    // The type test keeps other controls of the box from being looked up in the button array.
    if (rt::GETTYPEOF(sender) == "Pushbutton") {
      // The position in the button array picks the label that holds this button's action.
      const int32_t k = rt::CONTROLARRAYPOS(b.about_pushbutton1, sender);
      run_about_action(rt::GETCAPTION(rt::CONTROLARRAY(b.about_label1, k)));
    }
  }
  return 0;
}

int32_t MAKELONG(int32_t low, int32_t high) {
  // The work is done unsigned so that a negative half neither spreads its sign bits nor is shifted
  // as a signed number: low -1 and high 1 give 0x0001FFFF, which is 131071.
  return static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFFu) | ((static_cast<uint32_t>(high) & 0xFFFFu) << 16));
}

void NOFILE() {
  rt::Call call(CLASS, "NOFILE", 0, COMMDLGS_ERRORHANDLER);
  SYSTEM::MSGBOX("This command is not implemented.");
}

std::string microsoft_sound_file(std::string_view windir, int32_t major, int32_t minor) {
  std::string file(windir);
  // Versions up to 5.0 take the first file, later 5.x versions the second, and 6 and above the
  // last.
  if (major < 5 || (major == 5 && minor == 0)) return file + "\\media\\The microsoft sound.wav";
  if (major == 5) return file + "\\media\\Windows XP startup.wav";
  return file + "\\media\\Windows shutdown.wav";
}

void PLAYMICROSOFTSOUND() {
  rt::Str name;
  int32_t major = 0, minor = 0;
  rt::SYSTEMINFO(name, major, minor);
  rt::PLAYSOUND(microsoft_sound_file(rt::GETENVIRONMENT("WINDIR"), major, minor));
}

bool ISWINDOWSNT() {
  rt::Str name;
  int32_t major = 0, minor = 0;
  rt::SYSTEMINFO(name, major, minor);
  rt::Str upper;
  rt::STRUPPER(name.str(), upper);
  // Decided by exclusion: any name other than these three gives true, an unfamiliar one included.
  // Upper-casing first makes the letter case irrelevant.
  return upper.str() != "WINDOWS 95" && upper.str() != "WINDOWS 98" && upper.str() != "WINDOWS ME";
}

}  // namespace COMMDLGS
