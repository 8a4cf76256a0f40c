// The standard class SYSTEM: its predefined constants, its predefined references and the unit's
// start-up and clean-up.
//
// Layer: the class library's base unit. Every other class unit starts SYSTEM first (after its
// own version check); SYSTEM starts no other unit.
//
// The numbers and texts never change, so they are compile-time constants here and readable at
// any time. What the start-up makes are the values that are language values: the character set
// FILE_NAME_CHARS and the three references Sysprinter, Sysscreen and Sysclipboard. They stay
// valid until the program ends: the clean-up only marks the unit finished, so a unit cleaned up
// after SYSTEM can still read them.
//
// Groups marked "Windows values" carry the numbers the Windows headers give those names; the
// GUI library and the message boxes take them as they are. Where a lower layer already names a
// number (the GUI library's events, the run-time's error numbers and file-list flags, the settings
// store's roots and value types), SYSTEM's constant is defined from that name.
#pragma once

#include <cstdint>
#include <string_view>

#include "datafiles/layout.h"
#include "datafiles/load_save.h"
#include "datafiles/value_text.h"
#include "datafiles/xml_reader.h"
#include "kesh/model.h"
#include "os/settings_store.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/fixed.h"
#include "runtime/launch.h"
#include "runtime/strings.h"
#include "runtime/unit.h"
#include "runtime/value.h"

namespace SYSTEM {

// ---- Window events -----------------------------------------------------------------------
inline constexpr int32_t ACTIVATE_EVENT = kesh::ACTIVATE_EVENT;
inline constexpr int32_t CHANGE_EVENT = kesh::CHANGE_EVENT;
// An editor window's change event with this value: the person's input was cut at the window's
// input limit.
inline constexpr int32_t CHANGE_CUT_AT_LIMIT = kesh::CHANGE_CUT_AT_LIMIT;
inline constexpr int32_t CHANGE_REFUSED_AT_LIMIT = kesh::CHANGE_REFUSED_AT_LIMIT;
inline constexpr int32_t CLICK_EVENT = kesh::CLICK_EVENT;
inline constexpr int32_t COMMAND_EVENT = kesh::COMMAND_EVENT;
inline constexpr int32_t DBLCLICK_EVENT = kesh::DBLCLICK_EVENT;
inline constexpr int32_t KEY_EVENT = kesh::KEY_EVENT;  // value: the virtual-key code
inline constexpr int32_t LOAD_EVENT = kesh::LOAD_EVENT;
inline constexpr int32_t RCLICK_EVENT = kesh::RCLICK_EVENT;
inline constexpr int32_t RESIZE_EVENT = kesh::RESIZE_EVENT;
inline constexpr int32_t TIMER_EVENT = kesh::TIMER_EVENT;
inline constexpr int32_t CLOSE_EVENT = kesh::CLOSE_EVENT;

// ---- Line and outline styles of DrawLine and DrawShape; shape codes of DrawShape ---------
inline constexpr int32_t BORDER_NONE = 0;
inline constexpr int32_t BORDER_SOLID = 1;
inline constexpr int32_t SHAPE_RECTANGLE = 0;
inline constexpr int32_t SHAPE_ELLIPSE = 3;

// ---- Colours (0xBBGGRR), in palette order ------------------------------------------------
inline constexpr int32_t COLOR_BLACK = 0x000000;
inline constexpr int32_t COLOR_DARKBLUE = 0x800000;
inline constexpr int32_t COLOR_DARKGREEN = 0x008000;
inline constexpr int32_t COLOR_DARKCYAN = 0x808000;
inline constexpr int32_t COLOR_DARKRED = 0x000080;
inline constexpr int32_t COLOR_DARKMAGENTA = 0x800080;
inline constexpr int32_t COLOR_DARKYELLOW = 0x008080;
inline constexpr int32_t COLOR_DARKGREY = 0x808080;
inline constexpr int32_t COLOR_LIGHTGREY = 0xC0C0C0;
inline constexpr int32_t COLOR_LIGHTBLUE = 0xFF0000;
inline constexpr int32_t COLOR_LIGHTGREEN = 0x00FF00;
inline constexpr int32_t COLOR_LIGHTCYAN = 0xFFFF00;
inline constexpr int32_t COLOR_LIGHTRED = 0x0000FF;
inline constexpr int32_t COLOR_LIGHTMAGENTA = 0xFF00FF;
inline constexpr int32_t COLOR_LIGHTYELLOW = 0x00FFFF;
inline constexpr int32_t COLOR_WHITE = 0xFFFFFF;
// System colour index of the button face (Windows value).
inline constexpr int32_t COLOR_BTNFACE = 15;

// ---- Keys (Windows virtual-key codes) ----------------------------------------------------
inline constexpr int32_t KEY_ENTER = 13;
inline constexpr int32_t KEY_ESCAPE = 27;
inline constexpr int32_t KEY_PGUP = 33;
inline constexpr int32_t KEY_PGDN = 34;
inline constexpr int32_t KEY_END = 35;
inline constexpr int32_t KEY_HOME = 36;
inline constexpr int32_t KEY_LEFT = 37;
inline constexpr int32_t KEY_UP = 38;
inline constexpr int32_t KEY_RIGHT = 39;
inline constexpr int32_t KEY_DOWN = 40;
inline constexpr int32_t KEY_DEL = 46;
inline constexpr int32_t KEY_F1 = 112;
inline constexpr int32_t KEY_F2 = 113;
inline constexpr int32_t KEY_F3 = 114;
inline constexpr int32_t KEY_F4 = 115;
inline constexpr int32_t KEY_F5 = 116;
inline constexpr int32_t KEY_F6 = 117;
inline constexpr int32_t KEY_F7 = 118;
inline constexpr int32_t KEY_F8 = 119;
inline constexpr int32_t KEY_F9 = 120;
inline constexpr int32_t KEY_F10 = 121;
inline constexpr int32_t KEY_F11 = 122;
inline constexpr int32_t KEY_F12 = 123;
// Ctrl+letter: 0x1100 plus the code of the capital letter.
inline constexpr int32_t KEY_CTRL = 0x1100;
inline constexpr int32_t KEY_CTRL_A = KEY_CTRL + 'A';
inline constexpr int32_t KEY_CTRL_B = KEY_CTRL + 'B';
inline constexpr int32_t KEY_CTRL_C = KEY_CTRL + 'C';
inline constexpr int32_t KEY_CTRL_D = KEY_CTRL + 'D';
inline constexpr int32_t KEY_CTRL_E = KEY_CTRL + 'E';
inline constexpr int32_t KEY_CTRL_F = KEY_CTRL + 'F';
inline constexpr int32_t KEY_CTRL_G = KEY_CTRL + 'G';
inline constexpr int32_t KEY_CTRL_H = KEY_CTRL + 'H';
inline constexpr int32_t KEY_CTRL_I = KEY_CTRL + 'I';
inline constexpr int32_t KEY_CTRL_J = KEY_CTRL + 'J';
inline constexpr int32_t KEY_CTRL_K = KEY_CTRL + 'K';
inline constexpr int32_t KEY_CTRL_L = KEY_CTRL + 'L';
inline constexpr int32_t KEY_CTRL_M = KEY_CTRL + 'M';
inline constexpr int32_t KEY_CTRL_N = KEY_CTRL + 'N';
inline constexpr int32_t KEY_CTRL_O = KEY_CTRL + 'O';
inline constexpr int32_t KEY_CTRL_P = KEY_CTRL + 'P';
inline constexpr int32_t KEY_CTRL_Q = KEY_CTRL + 'Q';
inline constexpr int32_t KEY_CTRL_R = KEY_CTRL + 'R';
inline constexpr int32_t KEY_CTRL_S = KEY_CTRL + 'S';
inline constexpr int32_t KEY_CTRL_T = KEY_CTRL + 'T';
inline constexpr int32_t KEY_CTRL_U = KEY_CTRL + 'U';
inline constexpr int32_t KEY_CTRL_V = KEY_CTRL + 'V';
inline constexpr int32_t KEY_CTRL_W = KEY_CTRL + 'W';
inline constexpr int32_t KEY_CTRL_X = KEY_CTRL + 'X';
inline constexpr int32_t KEY_CTRL_Y = KEY_CTRL + 'Y';
inline constexpr int32_t KEY_CTRL_Z = KEY_CTRL + 'Z';

// ---- Placement in a rectangle (a 3x3 grid) and drawing option bits added to it ------------
inline constexpr int32_t ALIGN_TOPLEFT = 1;
inline constexpr int32_t ALIGN_TOP = 2;
inline constexpr int32_t ALIGN_TOPRIGHT = 3;
inline constexpr int32_t ALIGN_LEFT = 4;
inline constexpr int32_t ALIGN_CENTER = 5;
inline constexpr int32_t ALIGN_RIGHT = 6;
inline constexpr int32_t ALIGN_BOTTOMLEFT = 7;
inline constexpr int32_t ALIGN_BOTTOM = 8;
inline constexpr int32_t ALIGN_BOTTOMRIGHT = 9;
inline constexpr int32_t DRAW_PICTUREFLAG = 512;
inline constexpr int32_t DRAW_STRETCH = 1024;
inline constexpr int32_t DRAW_TEXTFLAG = 4096;
inline constexpr int32_t DRAW_LABELFLAG = 8192;
inline constexpr int32_t DRAW_PICTUREFLAG2 = 0x20000;

// ---- Numbers -----------------------------------------------------------------------------
inline constexpr int32_t CVTS_MAXLEN = 1024;  // the most bytes SYSTEM.CVTS reads
inline constexpr int32_t MAXINT = 2147483647;  // as a count: all
inline constexpr rt::Fixed MAXFIXED{INT64_MAX};  // 922,337,203,685,477.5807
// e and pi as the 15-digit decimals read them, not the doubles nearest the true constants.
inline constexpr double REAL_E = 2.71828182845905;
inline constexpr double REAL_PI = 3.14159265358979;
inline constexpr int32_t TIMESTR_LEN = 24;  // "YYYY-MM-DD hh:mm:ss.ffff"

// ---- Run-time error numbers --------------------------------------------------------------
inline constexpr int32_t ERR_FIXED_STRING_COPY = rt::ERR_FIXED_STRING;  // 615
inline constexpr int32_t ERR_FIXED_LIST_COPY = rt::ERR_FIXED_LIST;  // 618
inline constexpr int32_t ERR_FILE_READ = rt::ERR_FILE_READ;  // 651
inline constexpr int32_t ERR_FILE_WRITE = rt::ERR_FILE_WRITE;  // 652
inline constexpr int32_t ERR_DISK_FULL = rt::ERR_DISK_FULL;  // 654
inline constexpr int32_t ERR_PRECONDITIONS = 684;
inline constexpr int32_t ERR_POSTCONDITIONS = 685;
inline constexpr int32_t ERR_ASSERT = rt::ERR_ASSERT;  // 687
inline constexpr int32_t ERR_RESOURCE_FILE_MISSING = kesh::err::RESOURCE_FILE_MISSING;  // 704
inline constexpr int32_t ERR_CONTROL_INVALID = kesh::err::CONTROL_INVALID;  // 727
inline constexpr int32_t ERR_RECORD_TYPE = rt::ERR_RECORD_TYPE;  // 757
inline constexpr int32_t ERR_TABLE_TYPE = rt::ERR_TABLE_TYPE;  // 762
inline constexpr int32_t ERR_BLOCK_TOO_LARGE = rt::ERR_BLOCK_TOO_LARGE;  // 804
inline constexpr int32_t ERR_ALREADY_RUNNING = 807;
inline constexpr int32_t ERR_EXE_NOT_FOUND = rt::ERR_EXE_NOT_FOUND;  // 901
inline constexpr int32_t ERR_EXE_FORMAT = rt::ERR_EXE_OTHER;  // 907
inline constexpr int32_t ERR_BOOLEAN_CONVERSION = rt::ERR_BOOLEAN_CONVERSION;  // 981
inline constexpr int32_t ERR_LAST_CONVERSION = 992;
// The XML reader's errors, 671 to 674: a file that is no XML data file of the value read.
inline constexpr int32_t ERR_XML_BUFFER_OVERFLOW = rt::XML_ERR_LIMIT;  // 671
inline constexpr int32_t ERR_XML_TOO_COMPLEX = rt::XML_ERR_COMPLEX;    // 674
constexpr bool is_xml_error(int32_t n) { return n >= ERR_XML_BUFFER_OVERFLOW && n <= ERR_XML_TOO_COMPLEX; }
// The errors an error box lets the program continue after (both ends included).
inline constexpr int32_t ERR_CONTINUABLE_FIRST = 901;
inline constexpr int32_t ERR_CONTINUABLE_LAST = 992;
constexpr bool is_continuable(int32_t n) { return n >= ERR_CONTINUABLE_FIRST && n <= ERR_CONTINUABLE_LAST; }
// The failed starts of an outside program, 901 to 907: the units that start programs explain
// them in a box of their own.
constexpr bool is_failed_start(int32_t n) { return n >= ERR_EXE_NOT_FOUND && n <= ERR_EXE_FORMAT; }
// The continuable errors past the failed starts, 908 to 992: what such a unit leaves to the
// "Continue" and "Halt" box.
constexpr bool is_continuable_after_start(int32_t n) { return n > ERR_EXE_FORMAT && n <= ERR_CONTINUABLE_LAST; }

// ---- Program start: run modes, added to a show code; show codes (Windows values) ----------
inline constexpr int32_t EXEC_WAIT = 0;
inline constexpr int32_t EXEC_NOWAIT = 16;
inline constexpr int32_t SW_HIDE = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_MINIMIZE = 6;
inline constexpr int32_t SW_SHOWMINNOACTIVE = 7;
inline constexpr int32_t SW_MAX = 11;

// ---- File-name extensions ----------------------------------------------------------------
inline constexpr std::string_view EXT_BAK = ".bak";
inline constexpr std::string_view EXT_BMP = ".bmp";
inline constexpr std::string_view EXT_CHM = ".chm";
inline constexpr std::string_view EXT_DBF = ".dbf";
inline constexpr std::string_view EXT_EXE = ".exe";
inline constexpr std::string_view EXT_HLP = ".hlp";
inline constexpr std::string_view EXT_HTM = ".htm";
inline constexpr std::string_view EXT_HTML = ".html";
inline constexpr std::string_view EXT_ICO = ".ico";
inline constexpr std::string_view EXT_MANIFEST = ".manifest";
inline constexpr std::string_view EXT_RC = ".rc";
inline constexpr std::string_view EXT_RCX = ".rcx";
inline constexpr std::string_view EXT_LNK = ".lnk";
inline constexpr std::string_view EXT_LN_BAK = ".ln~";
inline constexpr std::string_view EXT_SYM = ".sym";
inline constexpr std::string_view EXT_SYN = ".syn";
inline constexpr std::string_view EXT_TXT = ".txt";
inline constexpr std::string_view EXT_WAV = ".wav";
inline constexpr std::string_view EXT_XBF = ".xbf";
inline constexpr std::string_view EXT_XHTML = ".xhtml";
inline constexpr std::string_view EXT_XML = ".xml";
inline constexpr std::string_view EXT_ZIP = ".zip";

// ---- Load and save file kinds (4 is not used): the load and save engine's ----------------
using rt::FILE_TEXT;
using rt::FILE_DELIMITED;
using rt::FILE_BINARY;
using rt::FILE_XBASE;
using rt::FILE_XML;
using rt::FILE_QUERYOUTPUT;

// ---- Files: replace prompt, file-list flags ----------------------------------------------
inline constexpr int32_t FILE_PROMPT = 1;
inline constexpr int32_t FILELIST_NORMAL = rt::FILELIST_NORMAL;
inline constexpr int32_t FILELIST_READONLY = rt::FILELIST_READONLY;
inline constexpr int32_t FILELIST_HIDDEN = rt::FILELIST_HIDDEN;
inline constexpr int32_t FILELIST_SYSTEM = rt::FILELIST_SYSTEM;
inline constexpr int32_t FILELIST_FOLDERS = rt::FILELIST_FOLDERS;
inline constexpr int32_t FILELIST_RECURSE = rt::FILELIST_RECURSE;
inline constexpr int32_t FILELIST_ANGLEFOLDERS = rt::FILELIST_BRACKETS;  // folder names between "<" and ">"
inline constexpr int32_t FILELIST_FULLPATH = rt::FILELIST_FULLPATH;
inline constexpr int32_t FILELIST_SORTUP = rt::FILELIST_SORTUP;
inline constexpr int32_t FILELIST_SORTDOWN = rt::FILELIST_SORTDOWN;

// ---- Common dialogs ----------------------------------------------------------------------
inline constexpr int32_t FONT_OPTION = 16;
inline constexpr int32_t OPENDLG_MULTISELECT = 16;  // several files may be chosen
inline constexpr int32_t OPENDLG_OPTION = 32;
inline constexpr int32_t PRINT_SELECTION = 32;      // the edit window has selected text

// ---- Help commands: WinHelp (Windows values, plus HELP_TOC) and HTML Help ----------------
inline constexpr int32_t HELP_CONTEXT = 1;
inline constexpr int32_t HELP_QUIT = 2;
inline constexpr int32_t HELP_CONTENTS = 3;
inline constexpr int32_t HELP_HELPONHELP = 4;
inline constexpr int32_t HELP_TOC = 15;
inline constexpr int32_t HELP_KEY = 257;
inline constexpr int32_t HELP_PARTIALKEY = 261;
inline constexpr int32_t HH_DISPLAY_TOPIC = 0;
inline constexpr int32_t HH_DISPLAY_TOC = 1;
inline constexpr int32_t HH_DISPLAY_INDEX = 2;
inline constexpr int32_t HH_KEYWORD_LOOKUP = 13;
inline constexpr int32_t HH_HELP_CONTEXT = 15;
inline constexpr int32_t HH_CLOSE_ALL = 18;

// ---- Message boxes (Windows values) ------------------------------------------------------
inline constexpr int32_t MB_OK = 0;
inline constexpr int32_t MB_OKCANCEL = 1;
inline constexpr int32_t MB_ABORTRETRYIGNORE = 2;
inline constexpr int32_t MB_YESNOCANCEL = 3;
inline constexpr int32_t MB_YESNO = 4;
inline constexpr int32_t MB_RETRYCANCEL = 5;
inline constexpr int32_t MB_ICONSTOP = 16;
inline constexpr int32_t MB_ICONQUESTION = 32;
inline constexpr int32_t MB_ICONEXCLAMATION = 48;
inline constexpr int32_t MB_ICONINFORMATION = 64;
inline constexpr int32_t MB_DEFBUTTON1 = 0;
inline constexpr int32_t MB_DEFBUTTON2 = 256;
inline constexpr int32_t MB_DEFBUTTON3 = 512;
inline constexpr int32_t MB_DEFBUTTON4 = 768;
inline constexpr int32_t MB_APPLMODAL = 0;
inline constexpr int32_t MB_SYSTEMMODAL = 4096;
inline constexpr int32_t MB_HELP = 0x4000;
inline constexpr int32_t MB_SETFOREGROUND = 0x10000;
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = kesh::IDCANCEL;
inline constexpr int32_t IDABORT = 3;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDIGNORE = 5;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;
inline constexpr int32_t IDCLOSE = 8;
inline constexpr int32_t IDHELP = 9;

// ---- Texts -------------------------------------------------------------------------------
inline constexpr std::string_view NEWLINE = "\n";  // ends every line of a multi-line text
inline constexpr int32_t STR_MATCHCASE = rt::STR_MATCHCASE;    // 0
inline constexpr int32_t STR_IGNORECASE = rt::STR_IGNORECASE;  // 1: a-z folded to A-Z

// ---- Coordinate modes of the position routines -------------------------------------------
inline constexpr int32_t POS_MODE0 = 0;
inline constexpr int32_t POS_MODE1 = 1;

// ---- Registry roots and value types (Windows values) -------------------------------------
inline constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(os::HKEY_CURRENT_USER);
inline constexpr int32_t HKEY_LOCAL_MACHINE = static_cast<int32_t>(os::HKEY_LOCAL_MACHINE);
inline constexpr int32_t HKEY_USERS = static_cast<int32_t>(os::HKEY_USERS);
inline constexpr int32_t REG_SZ = os::REG_SZ;
inline constexpr int32_t REG_EXPAND_SZ = os::REG_EXPAND_SZ;
inline constexpr int32_t REG_BINARY = os::REG_BINARY;
inline constexpr int32_t REG_DWORD = os::REG_DWORD;
inline constexpr int32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr int32_t REG_LINK = 6;
inline constexpr int32_t REG_MULTI_SZ = os::REG_MULTI_SZ;
inline constexpr int32_t REG_RESOURCE_LIST = 8;

// ---- Window placement of SYSTEM.SETWINDOWPOS (Windows values) ----------------------------
inline constexpr int32_t HWND_TOP = 0;
inline constexpr int32_t HWND_BOTTOM = 1;
inline constexpr int32_t HWND_TOPMOST = -1;
inline constexpr int32_t HWND_NOTOPMOST = -2;
inline constexpr int32_t SWP_NOSIZE = 1;
inline constexpr int32_t SWP_NOMOVE = 2;
inline constexpr int32_t SWP_NOZORDER = 4;
inline constexpr int32_t SWP_NOREDRAW = 8;
inline constexpr int32_t SWP_NOACTIVATE = 16;
inline constexpr int32_t SWP_FRAMECHANGED = 32;
inline constexpr int32_t SWP_SHOWWINDOW = 64;
inline constexpr int32_t SWP_HIDEWINDOW = 128;
inline constexpr int32_t SWP_NOCOPYBITS = 256;
inline constexpr int32_t SWP_NOOWNERZORDER = 512;
inline constexpr int32_t SWP_NOSENDCHANGING = 1024;
inline constexpr int32_t SWP_DEFERERASE = 0x2000;
inline constexpr int32_t SWP_ASYNCWINDOWPOS = 0x4000;

// ---- Window messages (Windows values) ----------------------------------------------------
inline constexpr int32_t WM_CLOSE = 0x10;
inline constexpr int32_t WM_QUIT = 0x12;
inline constexpr int32_t WM_COMMAND = 0x111;
inline constexpr int32_t WM_SYSCOMMAND = 0x112;
inline constexpr int32_t CB_SHOWDROPDOWN = 0x14F;
inline constexpr int32_t WM_APP = 0x8000;

// ---- Flags of the routine list of a class source -----------------------------------------
inline constexpr int32_t FUNCLIST_PARENS = 0x400;
inline constexpr int32_t FUNCLIST_LINES = 0x800;
inline constexpr int32_t FUNCLIST_DOTTED = 0x1000;
inline constexpr int32_t FUNCLIST_PLAIN = 0x2000;
inline constexpr int32_t FUNCLIST_INDENT = 0x4000;

// ---- Values made by the start-up ---------------------------------------------------------
// The characters a file name may hold: a Set over 32 .. 126 holding every code of that range
// except " * / : < > ? \ and |.
extern const rt::Value& FILE_NAME_CHARS;
// The predefined references, named "printer", "screen" and "clipboard" (id, callback and extra
// 0, data empty).
extern const rt::Value& Sysprinter;
extern const rt::Value& Sysscreen;
extern const rt::Value& Sysclipboard;

// ---- The unit ----------------------------------------------------------------------------
// Start-up: once; checks the GUI library's version (806 pending when it is not "1.3"; the
// start-up still makes every value), then makes FILE_NAME_CHARS and the three references.
void SYSTEM_UNITINIT();
// Clean-up: once after a start-up.
void SYSTEM_UNITFINAL();
// The unit's started flag (tests reset it to start the unit afresh).
extern rt::UnitState unit;

}  // namespace SYSTEM
