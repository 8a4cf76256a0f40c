// COMMDLGS's About box, splash window, example browser and the resource and font choosers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace COMMDLGS {

// ---- About box ---------------------------------------------------------------------------------
// Five caption/action pairs; a caption keeps at most 20 characters, an action at most 255 (615
// is left pending when one is cut). A pair is in use when both texts are non-empty.
struct TBUTTONS {
  static constexpr int32_t CAPTION_MAX = 20;
  static constexpr int32_t ACTION_MAX = 255;
  std::array<std::string, 5> caption, action;
  bool in_use(int32_t k) const;  // k from 1 to 5
};
TBUTTONS TBUTTONS_NEW();
// The pairs given in order; the rest empty.
TBUTTONS MAKE_TBUTTONS(std::initializer_list<std::string_view> texts);
void TBUTTONS_SET(TBUTTONS& b, int32_t k, std::string_view caption, std::string_view action);

// The 31-line system report, each line "label = value" and a line feed; lines longer than a
// limit above 3 are cut to limit - 3 characters and "...".
std::string ABOUTDIALOGINFO(int32_t line_limit);
// Cuts one report line as ABOUTDIALOGINFO does.
std::string cut_line(std::string_view line, int32_t limit);
void ABOUTDIALOG(std::string_view caption, std::string_view picture, std::string_view info, const TBUTTONS& buttons);
// Runs a button's action in the loaded About box.
void run_about_action(std::string_view action);
// (low & 0xFFFF) | (high & 0xFFFF) << 16.
int32_t MAKELONG(int32_t low, int32_t high);
void NOFILE();
// The sound file for a Windows version below the Windows folder.
std::string microsoft_sound_file(std::string_view windir, int32_t major, int32_t minor);
void PLAYMICROSOFTSOUND();
bool ISWINDOWSNT();

// ---- Splash window -----------------------------------------------------------------------------
struct TFONTINFO {
  bool bold = false, italic = false;
  std::string name;  // at most 32 characters
  int32_t size = 0;  // -1: the largest size at which the text fits its box
  int32_t shadow_colour = 0, text_colour = 0;
};
void SPLASHDLG_LOAD(std::string_view buttons);
void SPLASHDLG_DRAWBMP(std::string_view picture);
void SPLASHDLG_DRAWTEXT(std::string_view text, int32_t x, int32_t y, int32_t width, int32_t height, int32_t alignment,
                        const TFONTINFO& font, int32_t shadow_depth);
void SPLASHDLG_DRAWTEXT(std::string_view text, int32_t alignment, int32_t margin, const TFONTINFO& font,
                        int32_t shadow_depth);
std::string SPLASHDLG_SHOW(int32_t mode);
void SPLASHDLG_UNLOAD();
// The largest even size from 6 on at which the text fits width x height in the window's font;
// 6 when it does not fit at 6; the window's size when the text has no extent.
int32_t GETBIGGESTFONTSIZE(const rt::Value& window, std::string_view text, int32_t width, int32_t height);
// The search stops at this size, the largest the font sizes go.
inline constexpr int32_t MAX_FONT_SIZE = 1638;

// ---- Choosers ----------------------------------------------------------------------------------
void OPENRESOURCEDIALOG(std::string_view caption, std::string_view type, std::string& file, std::string& name);
void CHOOSEFONT(const rt::Value& ref, bool option);

// ---- Example browser ---------------------------------------------------------------------------
void OPENEXAMPLEDIALOG(std::string_view caption, bool show_count, std::string_view examples_dir,
                       std::string_view resource_dir, std::string_view compiler_dir, std::string_view current_file,
                       std::string_view buttons, std::string_view help_file, std::string_view help_topic,
                       std::string& file, std::string& button);
bool ISEXAMPLEPROGRAM(std::string_view folder);
std::string GETMAINFILEFROMLIST(std::string_view files);
// The example browser's title text with line breaks turned into blanks.
std::string example_title(std::string_view title);
// Whether a main file named in an example's readme stays inside its folder.
bool main_file_inside(std::string_view name);
void SETEXAMPLEFIELDS(const rt::Value& dialog, std::string_view resource_dir, std::string_view compiler_dir,
                      int32_t index, const rt::Value& list, const rt::Value& image, const rt::Value& title,
                      const rt::Value& files);
void DRAWPICTUREONTOIMAGE(const rt::Value& dialog, std::string_view picture, const rt::Value& image);

}  // namespace COMMDLGS
