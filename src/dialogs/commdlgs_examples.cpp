// The example browser: one icon per example folder (a folder holding a readme.txt whose program
// flag is set), the selected example's picture, title and files, and the choice of a button.
// It opens nothing itself; the caller opens or runs the main file it returns.
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/commdlgs_windows.h"
#include "library/system.h"
#include "runtime/drawing.h"
#include "runtime/arrays.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/path.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"

namespace COMMDLGS {

namespace {

// Lists the example folders in a modal dialog and gives back the chosen example's main file with
// the caption of the button used. The opening routine fills the dialog and waits, while the event
// callback reacts to selection, keys and buttons. The two share no variables of their own:
// folders, help topic, marked item and pressed button are kept as captions of the dialog's
// controls, so these are valid only while the window is loaded. A choice hides the window so that
// the opener can still read it; Escape unloads it, which leaves both results empty.
const char* const CLASS = "COMMDLGS";
constexpr std::string_view PICTURE_ITEM = "open2.bmp";
constexpr std::string_view PICTURE_SELECTED = "open3.bmp";

// An empty TEXAMPLEINFO: title, program flag, picture file, files, further text.
rt::Value example_info() {
  return rt::Value::record({rt::Value::string({}, 32767), rt::Value::boolean(false), rt::Value::string({}, 255),
                            rt::Value::string({}, 25500), rt::Value::string({}, 32767)});
}

// Here k counts from 0, while the record's own component() counts from 1: k = 3 is the fourth
// field, the files. ISEXAMPLEPROGRAM asks the record directly, so its 2 is the program flag.
std::string component(const rt::Value& info, int32_t k) { return info.component(k + 1)->as_str().str(); }

// An item picture by its bare name, which lies beside the program as its other pictures do; a
// missing file gives items without a picture rather than stopping the browser, and so does one
// that cannot be read or holds no picture, after its box.
std::string picture(std::string_view name) {
  const std::string file = rt::PROGRAMFOLDER() + std::string(name);
  if (rt::FILESIZE(file) <= 0) return rt::NEWTBITMAP();
  rt::Str p;
  rt::LOADPICTURE(file, p);
  if (rt::check()) return rt::NEWTBITMAP();
  return p.str();
}

std::string lower(std::string_view text) {
  rt::Str out;
  rt::STRLOWER(text, out);
  return out.str();
}

// The markers enclose the name in the list item. example_folder takes them off again through
// REMOVECONTROLCHARS before the name is used in a path.
std::string marked(std::string_view name) {
  return std::string(1, MARKER_CHAR) + std::string(name) + std::string(1, MARKER_CHAR);
}

// An item shows its example folder's own name; the folder is that name in the examples folder,
// which the dialog keeps in `examplesdir`.
std::string folder_name(std::string_view path) {
  // Either separator counts, so "/ex/demo" gives "demo". A path ending in a separator would give
  // an empty name, so the path is passed in without one.
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string example_folder(std::string_view item) {
  // The two parts are joined as they are, so the stored examples folder must end in a separator:
  // "/ex/" and "demo" give "/ex/demo". The result has no closing separator; callers add it before
  // appending a file name.
  return rt::GETCAPTION(windows::bound().examples.examplesdir) + REMOVECONTROLCHARS(item);
}

std::string line_of(std::string_view text, int32_t n) {
  rt::Str line;
  rt::STRLINE(text, n, line);
  return SYSTEM::STRRTRIMCRLF(line.str());
}

bool is_type(const rt::Value& ref, std::string_view type) { return rt::GETTYPEOF(ref) == type; }

}  // namespace

// The main file is the first line that ends in "*" with a name before it. For "util.inc" followed
// by "demo.prg *" the answer is "demo.prg"; a line holding only "*" is passed over.
std::string GETMAINFILEFROMLIST(std::string_view files) {
  const int32_t count = rt::STRLINECOUNT(files);
  for (int32_t i = 1; i <= count; ++i) {
    const std::string line = SYSTEM::STRTRIM(line_of(files, i));
    if (!line.empty() && line.back() == '*') {
      const std::string main = SYSTEM::STRTRIM(std::string_view(line).substr(0, line.size() - 1));
      if (!main.empty()) return main;
    }
  }
  // With no marked line the first one is the main file.
  return line_of(files, 1);
}

// Tests the name as text only and looks up nothing on disk. A leading separator, a colon as second
// character or a ".." between separators is refused: "sub/../x" fails, while "a..b" passes because
// only a whole part is compared. An empty name passes.
bool main_file_inside(std::string_view name) {
  if (name.empty()) return true;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  // The test includes the end of the text, so a name ending in a separator gets one last empty
  // part: "a/" yields "a", then "", and start becomes 3, which ends the loop.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// Puts a title of several lines on one line. The longer patterns go first: "Draw \r\nlines"
// becomes "Draw lines", whereas replacing "\r\n" first would leave two spaces, and replacing "\n"
// first would leave the "\r" behind.
std::string example_title(std::string_view title) {
  std::string t = SYSTEM::STRCHG(title, " \r\n", " ");
  t = SYSTEM::STRCHG(t, "\r\n", " ");
  t = SYSTEM::STRCHG(t, " \n", " ");
  return SYSTEM::STRCHG(t, "\n", " ");
}

// The folder must end in a separator, because "readme.txt" is appended directly. A missing or
// empty readme is a plain no; one that fails to load also counts as no, so the caller goes on with
// the next folder.
bool ISEXAMPLEPROGRAM(std::string_view folder) {
  rt::Call call(CLASS, "ISEXAMPLEPROGRAM", 0, COMMDLGS_ERRORHANDLER);
  const std::string readme = std::string(folder) + "readme.txt";
  if (rt::DISKSPACE(folder) < 0 || rt::FILESIZE(readme) <= 0) return false;
  rt::Value info = example_info();
  if (!SYSTEM::LOADFILE(readme, SYSTEM::FILE_XML, info)) {
    rt::check();
    return false;
  }
  return info.component(2)->as_bool();
}

// Draws on the dialog itself, in the area the image control occupies. The area is painted over
// first, so an empty, missing or unsupported file still removes the previous example's picture.
void DRAWPICTUREONTOIMAGE(const rt::Value& dialog, std::string_view file, const rt::Value& image) {
  rt::Call call(CLASS, "DRAWPICTUREONTOIMAGE", 0, COMMDLGS_ERRORHANDLER);
  if (!is_type(dialog, "Dialog") || !is_type(image, "Image")) return;
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(image, 0, x, y, w, h);
  const int32_t fore = rt::GETFORECOLOUR_WINDOW(dialog), back = rt::GETBACKCOLOUR_WINDOW(dialog);
  int32_t face = 0;
  rt::GETSYSCOLOR(SYSTEM::COLOR_BTNFACE, face);
  // The shape is drawn in the window's current colours, so these are switched to the button face
  // for the rectangle and put back afterwards.
  rt::SETFORECOLOUR_WINDOW(dialog, face);
  rt::SETBACKCOLOUR_WINDOW(dialog, face);
  // The far corner is inclusive: x = 10 and w = 100 end at 109.
  rt::DRAWSHAPE_RT(dialog, SYSTEM::SHAPE_RECTANGLE, SYSTEM::BORDER_SOLID, x, y, x + w - 1, y + h - 1);
  rt::SETFORECOLOUR_WINDOW(dialog, fore);
  rt::SETBACKCOLOUR_WINDOW(dialog, back);
  const std::string ext = lower(SYSTEM::FILEGETEXT(file));
  if (rt::FILESIZE(file) > 0 && (ext == SYSTEM::EXT_BMP || ext == SYSTEM::EXT_ICO))
    rt::DRAWPICTURE(dialog, file, x, y, x + w - 1, y + h - 1,
                    SYSTEM::ALIGN_CENTER + SYSTEM::DRAW_PICTUREFLAG + SYSTEM::DRAW_PICTUREFLAG2,
                    SYSTEM::COLOR_LIGHTMAGENTA);
}

void SETEXAMPLEFIELDS(const rt::Value& dialog, std::string_view resource_dir, std::string_view compiler_dir,
                      int32_t index, const rt::Value& list, const rt::Value& image, const rt::Value& title,
                      const rt::Value& files) {
  rt::Call call(CLASS, "SETEXAMPLEFIELDS", 0, COMMDLGS_ERRORHANDLER);
  if (!is_type(dialog, "Dialog") || !is_type(list, "Iconlist") || !is_type(image, "Image") ||
      !is_type(title, "Label") || !is_type(files, "Label"))
    return;
  rt::Value info = example_info();
  std::string picture_file, title_text;
  int32_t count = 0;
  rt::GETLISTCOUNT(list, count);
  // An index outside the list leaves the empty record in place, which clears picture, title and
  // files below.
  if (index >= 1 && index <= count) {
    const std::string folder = example_folder(rt::GETLIST(list, index));
    const std::string readme = rt::with_separator(folder) + "readme.txt";
    // A description that cannot be read is reported, and nothing of it is shown.
    if (!SYSTEM::LOADFILE(readme, SYSTEM::FILE_XML, info)) {
      rt::check();
      info = example_info();
    }
    const std::string name = SYSTEM::STRTRIM(SYSTEM::STRRTRIMCRLF(component(info, 2)));
    // A name with a path macro is resolved against the settings' folders: "<RESOURCEDIR>\a.bmp"
    // with "/res/" gives "/res/a.bmp". Other names are taken relative to the readme's folder.
    if (name.find_first_of("{<") != std::string::npos)
      picture_file = FILERESOLVEPATHS(name, resource_dir, compiler_dir);
    else if (!name.empty())
      picture_file = SYSTEM::FILEGETDRIVE(readme) + SYSTEM::FILEGETDIR(readme) + name;
  }
  DRAWPICTUREONTOIMAGE(dialog, picture_file, image);
  rt::SETCAPTION(title, example_title(component(info, 0)));
  // This caption is also data: OPENEXAMPLEDIALOG reads it back to find the main file, so the text
  // must keep its lines and "*" mark.
  rt::SETCAPTION(files, component(info, 3));
}

// examples_dir must end in a separator, since names are appended to it directly. Both results are
// cleared first and set only together at the end, so an early return reports no choice.
void OPENEXAMPLEDIALOG(std::string_view caption, bool show_count, std::string_view examples_dir,
                       std::string_view resource_dir, std::string_view compiler_dir, std::string_view current_file,
                       std::string_view buttons, std::string_view help_file, std::string_view help_topic,
                       std::string& file, std::string& button) {
  rt::Call call(CLASS, "OPENEXAMPLEDIALOG", 0, COMMDLGS_ERRORHANDLER);
  file.clear();
  button.clear();
  auto& d = windows::bound().examples;
  const std::string current_dir = SYSTEM::FILEGETDRIVE(current_file) + SYSTEM::FILEGETDIR(current_file);
  const std::string item_picture = picture(PICTURE_ITEM), selected_picture = picture(PICTURE_SELECTED);
  int32_t preselected = 1;
  // An examples folder that cannot be read holds no known examples: its box names it, and no
  // browser is shown.
  std::string listing;
  // A negative answer skips the reading and leaves the listing empty; the browser then still
  // opens, without items.
  if (rt::DISKSPACE(examples_dir) >= 0) {
    listing = rt::read_file_list(std::string(examples_dir) + "*.*", rt::FILELIST_FOLDERS + rt::FILELIST_SORTUP);
    if (rt::check()) return;
  }
  rt::LOAD(d.window);
  if (rt::failed()) return;
  // Must be stored before the first SETEXAMPLEFIELDS, which builds the folder of an item from this
  // caption.
  rt::SETCAPTION(d.examplesdir, examples_dir);

  const int32_t lines = rt::STRLINECOUNT(listing);
  const bool listed_any = lines > 0;
  for (int32_t i = 1; i <= lines; ++i) {
    const std::string name = line_of(listing, i);
    const std::string path = std::string(examples_dir) + name;
    if (SYSTEM::FILEGETEXT(path) == ".") continue;
    // A folder named with "\" would be read as another folder: refused with its box.
    const bool held = name.find('\\') == std::string::npos || rt::name_can_be_held(path, "folder");
    if (!held || !ISEXAMPLEPROGRAM(rt::with_separator(path))) continue;
    rt::ADDITEM_BITMAP(d.iconlist1, marked(folder_name(path)), item_picture);
    // Names differ by case on this file system, so the folders are compared exactly.
    if (current_dir == path + "\\" || current_dir == path + "/") rt::GETLISTCOUNT(d.iconlist1, preselected);
  }
  int32_t count = 0;
  rt::GETLISTCOUNT(d.iconlist1, count);
  if (show_count)
    rt::SETCAPTION_WINDOW(d.window, std::string(caption) + " (" + SYSTEM::STR(count) +
                                        (count == 1 ? " example)" : " examples)"));
  else
    rt::SETCAPTION_WINDOW(d.window, caption);
  rt::SETCAPTION(d.lbloldselection, "1");
  // This tells whether any folder was listed, not whether one was accepted. If all were rejected,
  // count is 0 and preselected still 1.
  if (listed_any) {
    // An empty list has no item to select or mark; the fields are cleared all the same.
    if (preselected <= count) {
      rt::SETLISTINDEX(d.iconlist1, preselected);
      rt::SETLIST_BITMAP(d.iconlist1, preselected, selected_picture);
    }
    SETEXAMPLEFIELDS(d.window, resource_dir, compiler_dir, preselected, d.iconlist1, d.image1, d.label1, d.label2);
    // Remembers which item carries the selected picture, so that the callback can give it back the
    // normal one.
    rt::SETCAPTION(d.lbloldselection, SYSTEM::STR(preselected));
  }
  rt::SETCAPTION(d.helpfile, help_file);
  rt::SETCAPTION(d.helpkey, help_topic);
  rt::SETCAPTION(d.resourcedir, resource_dir);
  rt::SETCAPTION(d.compilerdir, compiler_dir);

  int32_t lo = 0, hi = 0, set = 0;
  rt::CONTROLLBOUND(d.pushbutton1, lo);
  rt::CONTROLUBOUND(d.pushbutton1, hi);
  // Button i takes line i of the text, and buttons without a caption are hidden. With buttons 1 to
  // 4 and the lines "Open" and "Run", 3 and 4 disappear.
  for (int32_t i = lo; i <= hi; ++i) {
    const rt::Value element = rt::CONTROLARRAY(d.pushbutton1, i);
    const std::string text = SYSTEM::STRTRIM(line_of(buttons, i));
    if (!text.empty()) {
      rt::SETCAPTION(element, text);
      ++set;
    } else {
      rt::SETVISIBLE(element, false);
    }
  }
  if (set > 0) SYSTEM::ADJUSTCONTROLPOS(d.window, d.pushbutton1, set, 0, SYSTEM::ALIGN_CENTER, SYSTEM::ALIGN_TOP);
  rt::SHOW(d.window, 1);

  // After Escape the window is gone and its controls can no longer be read.
  if (!SYSTEM::ISLOADED(d.window)) return;
  int32_t selected = 0;
  rt::GETLISTINDEX(d.iconlist1, selected);
  const std::string last = rt::GETCAPTION(d.lbllastbutton);
  const std::string item = selected > 0 ? rt::GETLIST(d.iconlist1, selected) : std::string();
  if (!last.empty() && !item.empty()) {
    const std::string main = GETMAINFILEFROMLIST(rt::GETCAPTION(d.label2));
    // A readme naming a file outside its example folder is not handed on to be opened or run.
    if (main_file_inside(main)) {
      button = last;
      // Item "demo" in "/ex/" with main file "demo.prg" gives "/ex/demo/demo.prg".
      file = rt::with_separator(example_folder(item)) + main;
    }
  }
  rt::UNLOAD(d.window);
}

// Handles the dialog's events while the opener waits in SHOW. A choice is passed on by storing a
// caption in lbllastbutton and hiding the window; the return value is 0 for every event.
int32_t OPENEXAMPLEDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "OPENEXAMPLEDLG", 0, COMMDLGS_ERRORHANDLER);
  auto& d = windows::bound().examples;
  const rt::Value sender = rt::make_reference(rt::ref_name(d.window), id);
  if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE) {
    rt::UNLOAD(d.window);
  } else if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_F1) {
    windows::show_help(d.helpfile, d.helpkey);
  } else if (event == SYSTEM::CHANGE_EVENT && id != 0 && sender == d.iconlist1) {
    int32_t index = 0;
    rt::GETLISTINDEX(d.iconlist1, index);
    // The old mark is removed before the new one is set, so an item selected again still ends up
    // with the selected picture.
    rt::SETLIST_BITMAP(d.iconlist1, rt::int_of_text(rt::GETCAPTION(d.lbloldselection)), picture(PICTURE_ITEM));
    rt::SETLIST_BITMAP(d.iconlist1, index, picture(PICTURE_SELECTED));
    SETEXAMPLEFIELDS(d.window, rt::GETCAPTION(d.resourcedir), rt::GETCAPTION(d.compilerdir), index, d.iconlist1,
                     d.image1, d.label1, d.label2);
    rt::SETCAPTION(d.lbloldselection, SYSTEM::STR(index));
  } else if (event == SYSTEM::COMMAND_EVENT && rt::GETTYPEOF(sender) == "Pushbutton") {
    const std::string caption = rt::GETCAPTION(sender);
    // A Help button shows help and keeps the browser open only if both file and topic are set;
    // otherwise it counts as a choice like the other buttons.
    if ((caption == "Help" || caption == "&Help") && !rt::GETCAPTION(d.helpfile).empty() &&
        !rt::GETCAPTION(d.helpkey).empty()) {
      windows::show_help(d.helpfile, d.helpkey);
    } else {
      rt::SETCAPTION(d.lbllastbutton, caption);
      rt::HIDE(d.window);
    }
  } else if (event == SYSTEM::DBLCLICK_EVENT && rt::GETTYPEOF(sender) == "Iconlist") {
    // A double click reports "Open" whatever captions the buttons have, so the caller must
    // understand that word.
    rt::SETCAPTION(d.lbllastbutton, "Open");
    rt::HIDE(d.window);
  }
  return 0;
}

}  // namespace COMMDLGS
