// Window operations: loading, showing, unloading, the window list and the whole-program services.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/binding.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/windows.h"
#include "window_fixture.h"

namespace rttest {
namespace {

using Windows = WindowTest;

// The extension is replaced, or added where the module has none, and the folder is kept with
// either kind of separator. A bare "edit.exe" stays without a folder.
TEST(ResourceFile, FolderAndBaseNameOfTheModuleWithRcx) {
  struct Case {
    const char* module;
    const char* file;
  } cases[] = {
      {"C:\\apps\\edit.exe", "C:\\apps\\edit.rcx"},
      {"/opt/ide/ide", "/opt/ide/ide.rcx"},
      {"edit.exe", "edit.rcx"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::resource_file_name(c.module), c.file) << c.module;
}

TEST_F(Windows, LoadReadsTheProgramsResourceFileAndKeepsTheHandle) {
  rt::Value w = window("main");
  rt::LOAD(w);
  EXPECT_EQ(rt::pending(), 0);
  // The fixture reads its own windows.rc whatever is asked for, so read_from is what shows the
  // file name LOAD passed on.
  EXPECT_EQ(read_from, rt::resource_file_name());
  ASSERT_NE(driver.window("main"), nullptr);
  // The handle is kept in the extra field of the reference; later calls on w depend on it.
  EXPECT_EQ(rt::ref_extra(w), driver.window("main")->self.handle);
  // Nothing has run DOEVENTS, so the load event was delivered during LOAD itself, with id 0 for
  // the window.
  EXPECT_EQ(events, (std::vector<Event>{{kesh::LOAD_EVENT, 0}}));
}

// The same failure is reported in two ways: LOAD leaves 721 pending, LOAD_RESULT returns it in
// result with a message and leaves nothing pending.
TEST_F(Windows, LoadFailureIsExaminedLoadResultHandsItBack) {
  rt::Value w = window("nosuchdlg");
  rt::LOAD(w);
  EXPECT_EQ(rt::pending(), 721);
  EXPECT_EQ(rt::ref_extra(w), 0);

  // The first error stays until cleared, so without this the check for 0 below would see the 721
  // of LOAD.
  rt::clear();
  rt::Str message(rt::UNBOUNDED);
  int32_t result = 0;
  rt::LOAD_RESULT(w, "/elsewhere/prog.rcx", message, result);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(result, 721);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(read_from, "/elsewhere/prog.rcx");

  // message and result still hold the failure from above, so a success has to overwrite both.
  rt::Value main = window("main");
  rt::LOAD_RESULT(main, "/elsewhere/prog.rcx", message, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(message.str(), "");
  EXPECT_NE(rt::ref_extra(main), 0);
}

// Copies the argument block on its way and then lets the Recorder do the real load, so the window
// and its named values exist afterwards.
struct ArgsCatcher : kesh::Recorder {
  std::string block;  // up to the first empty entry, each entry with its NUL
  int32_t Load(int32_t instance, const char* name, const char* file, int32_t callback, int32_t* extra,
               const char* args, char* msg, int32_t msg_size) override {
    // Each step passes one entry and its NUL, and the empty entry that ends the block stops the
    // walk. A null args is taken as a block with no entries.
    for (const char* p = args; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) block.append(p, std::strlen(p) + 1);
    block.push_back('\0');
    return Recorder::Load(instance, name, file, callback, extra, args, msg, msg_size);
  }
};

TEST_F(Windows, LoadArgsHandsTheElementsAsANulSeparatedBlock) {
  // The expected blocks carry NULs inside, so their lengths are given: 9 + 1 for the path, 6 + 1
  // for the mode and 1 for the closing NUL make 18. A single empty element leaves nothing but the
  // closing NUL.
  struct Case {
    std::vector<std::string> elements;
    std::string block;
  } cases[] = {
      {{"a", "b"}, std::string("a\0b\0\0", 5)},
      {{""}, std::string("\0", 1)},
      {{"path=C:\\x", "mode=1"}, std::string("path=C:\\x\0mode=1\0\0", 18)},
  };
  for (const Case& c : cases) {
    rt::Value arr;
    // The array runs from 1 to the number of elements, while its storage in the next line is
    // indexed from 0.
    rt::NEWSTRINGARRAY1D(arr, 1, static_cast<int32_t>(c.elements.size()));
    for (std::size_t i = 0; i < c.elements.size(); ++i) arr.as_array().elements[i].as_str() = c.elements[i];
    ArgsCatcher k;
    // KESH calls go to k while use lives. It is declared after k and so is destroyed first, which
    // keeps k valid for as long as it is in use.
    kesh::ScopedApi use(k);
    rt::Value w = window("main");
    rt::LOAD_ARGS(w, arr);
    EXPECT_EQ(k.block, c.block);
    EXPECT_EQ(rt::pending(), 0);
    if (c.elements.size() == 2 && c.elements[1] == "mode=1") {
      EXPECT_EQ(object("main")->values.get("mode"), "1");  // the entries became named values
    }
    // The window must be gone before the next case, which loads the same name with other
    // arguments.
    rt::UNLOAD(w);
  }
}

TEST_F(Windows, ModalShowLoadsTheWindowAndReturnsOnceItIsHidden) {
  // A modal show ends when the window is hidden, and here the handler does that on the button's
  // command.
  on_event = [](const Event& e) {
    if (e.event == kesh::COMMAND_EVENT) kesh::Hide("main");
    return 0;
  };
  // The actions are queued beforehand because SHOW_RESULT does not return until the window is
  // hidden; they are carried out while it waits.
  driver.queue(kesh::act::type("main", "edtname", "typed"));
  driver.queue(kesh::act::click("main", "btnok"));
  rt::Value w = window("main");
  int32_t result = 0;
  // The 1 asks for a modal show. The window was not loaded before, so the show loads it and stores
  // the handle in w; result is the id of the button that led to the hiding.
  rt::SHOW_RESULT(w, 1, result);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(result, object("main", "btnok")->id);
  EXPECT_NE(rt::ref_extra(w), 0);
  // Starts as true so that the false can come only from ISMODAL.
  bool modal = true;
  rt::ISMODAL(w, modal);
  EXPECT_FALSE(modal);
  EXPECT_EQ(object("main", "edtname")->text, "typed");
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(Windows, ShowAndHideModeless) {
  rt::Value w = window("sdiedit");
  // With 0 the show is modeless and returns at once, leaving the window visible.
  rt::SHOW(w, 0);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.window("sdiedit")->visible());
  rt::HIDE(w);
  EXPECT_FALSE(driver.window("sdiedit")->visible());
  rt::Value gone = window("nosuchdlg");
  rt::HIDE(gone);  // not examined
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Windows, UnloadKeepsTheHandleOnlyWhileTheWindowRefusedToClose) {
  // Answering 1 to the close event refuses the close. The window stays loaded, so the reference
  // has to keep its handle.
  on_event = [](const Event& e) { return e.event == kesh::CLOSE_EVENT ? 1 : 0; };
  rt::Value w = window("main");
  rt::LOAD(w);
  const int32_t handle = rt::ref_extra(w);
  rt::UNLOAD(w);
  EXPECT_EQ(rt::ref_extra(w), handle);
  EXPECT_NE(driver.window("main"), nullptr);

  // Without a handler the callback answers 0, which lets the window close.
  on_event = nullptr;
  rt::UNLOAD(w);
  EXPECT_EQ(rt::ref_extra(w), 0);
  EXPECT_EQ(driver.window("main"), nullptr);

  // Unloading a window that was never loaded is no error.
  rt::Value never = window("viewdlg");
  rt::UNLOAD(never);
  EXPECT_EQ(rt::ref_extra(never), 0);
  EXPECT_EQ(rt::pending(), 0);
}

// After a refused close KESH reports another handle or another callback for the name.
struct Changed : kesh::Recorder {
  // Added to the true answers; 0 leaves them as they are.
  int32_t handle_shift = 0, callback_shift = 0;
  int32_t GetHandle(const char* name, int32_t id, int32_t flags) override {
    return Recorder::GetHandle(name, id, flags) + handle_shift;
  }
  int32_t GetFuncptr(const char* name, int32_t id) override { return Recorder::GetFuncptr(name, id) + callback_shift; }
};

// After a refused close the handle is kept only if KESH still reports both the same handle and the
// same callback for the name. With a shift of 1, w holds h while KESH answers h + 1, so the field
// is set to 0.
TEST_F(Windows, UnloadClearsTheHandleWhenKeshReportsAnotherHandleOrCallback) {
  on_event = [](const Event& e) { return e.event == kesh::CLOSE_EVENT ? 1 : 0; };
  struct Case {
    int32_t handle_shift, callback_shift;
    bool kept;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    rt::Value w = window("main");
    // Comes before the switch to k, so w gets the true handle and callback.
    rt::LOAD(w);
    Changed k;
    k.handle_shift = c.handle_shift;
    k.callback_shift = c.callback_shift;
    kesh::ScopedApi use(k);
    rt::UNLOAD(w);
    EXPECT_EQ(k.count("Unload"), 1);
    EXPECT_EQ(rt::ref_extra(w) != 0, c.kept) << c.handle_shift << " " << c.callback_shift;
  }
}

TEST_F(Windows, WindowSizeFormsRefuseAnUnloadedWindowThePrinterFormsDoNot) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  rt::Value w = window("main");
  // The 99 shows that the refused call does write the size, as 0.
  int32_t size = 99;
  rt::WINDOWHEIGHT(w, 0, 0, size);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(rt::pending(), 702);
  // The check for a loaded window comes before the call, so KESH is not asked at all.
  EXPECT_EQ(k.count("WindowHeight"), 0);

  rt::clear();
  rt::LOAD(w);
  rt::WINDOWWIDTH(w, 0, 0, size);
  EXPECT_EQ(size, object("main")->position.width);
  rt::WINDOWHEIGHT(w, 0, 0, size);
  EXPECT_EQ(size, object("main")->position.height);

  rt::Value printer = rt::make_reference("printer");
  size = 99;
  rt::WINDOWHEIGHT_PRINTER(printer, 0, 0, size);  // no print job: KESH fails, not examined
  // One call came from the loaded window and one from the printer form; the refused one added
  // none.
  EXPECT_EQ(k.count("WindowHeight"), 2);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Windows, WindowListGivesTheBoundReferencesOfTheLoadedWindows) {
  rt::Value main = window("main"), code = window("sdiedit"), view = window("viewdlg");
  rt::LOAD(main);
  // SHOW loads the window too, so it appears in the list between the two loaded with LOAD, in the
  // order of loading.
  rt::SHOW(code, 0);
  rt::LOAD(view);
  rt::Value list;
  rt::WINDOWLIST(list);
  ASSERT_EQ(list.as_list().items.size(), 3u);
  // Equality covers the whole reference, so the list must give back name, callback and handle just
  // as the window was bound.
  EXPECT_EQ(list.as_list().items[0], main);
  EXPECT_EQ(list.as_list().items[1], code);
  EXPECT_EQ(list.as_list().items[2], view);
  EXPECT_EQ(rt::pending(), 0);
}

// Answers with a text and a line count of the test's choice, and checks the flags and buffer size
// the routine asks with.
struct CraftedList : kesh::Recorder {
  std::string text;
  int32_t count = 0;
  int32_t WindowList(int32_t, int32_t flags, char* buf, int32_t size, int32_t* n) override {
    calls.emplace_back("WindowList");
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(size, 65535);
    std::memcpy(buf, text.data(), text.size());
    *n = count;
    return 0;
  }
};

TEST_F(Windows, WindowListKeepsOnlyDialogsAndEditorWindowsWithAHandle) {
  CraftedList k;
  // Each line has a name, a class with its version, and a handle. Besides the uncounted last line
  // these are dropped: a class that is no window (btn), a handle of 0 (zero), a handle that is no
  // number (view), an empty name and another version (old).
  k.text =
      "main,Dialog.1.3.1127,1234\n"
      "btn,Pushbutton.1.3.1127,55\n"
      "zero,Dialog.1.3.1127,0\n"
      "code,RICHEDITWINDOW.1.3.1127,77\n"
      "view,Editwindow.1.3.1127,x8\n"
      ",Dialog.1.3.1127,9\n"
      "old,Dialog.1.2.1127,10\n"
      "late,Editwindow.1.3.1127,11\n";
  k.count = 7;  // the last line is not counted
  kesh::ScopedApi use(k);
  rt::Value list;
  rt::WINDOWLIST(list);
  ASSERT_EQ(list.as_list().items.size(), 2u);
  // KESH has not loaded these windows, so the expected references carry callback 0 and just the
  // listed handle.
  EXPECT_EQ(list.as_list().items[0], rt::make_reference("main", 0, 0, 1234));
  EXPECT_EQ(list.as_list().items[1], rt::make_reference("code", 0, 0, 77));
}

struct LongProcess : kesh::Recorder {
  int32_t ProcessList(int32_t mode, char* buf, int32_t size, int32_t* count) override {
    calls.emplace_back("ProcessList");
    EXPECT_EQ(mode, 0);
    // One line beyond the limit between two short ones, to show that the cut does not disturb its
    // neighbours.
    std::string text = "init\n" + std::string(1100, 'x') + "\nsh\n";
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", text.c_str());
    *count = 3;
    return 0;
  }
};

TEST_F(Windows, ProcessListCutsLongLinesTo1024With615) {
  LongProcess k;
  kesh::ScopedApi use(k);
  rt::Value list;
  rt::PROCESSLIST(list);
  const auto& items = list.as_list().items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].as_str().str(), "init");
  // The limit of 1024 leaves room for 1023 characters; the rest of the line is skipped and does
  // not become an item of its own.
  EXPECT_EQ(items[1].as_str().str(), std::string(1023, 'x'));
  EXPECT_EQ(items[2].as_str().str(), "sh");
  EXPECT_EQ(rt::pending(), 615);
}

TEST_F(Windows, ApplicationListIsNotExamined) {
  rt::Value list;
  rt::APPLICATIONLIST(list);
  // as_list would stop the program on another kind, so this also shows that the routine turned the
  // kindless value into a list.
  EXPECT_TRUE(list.as_list().items.empty());
  EXPECT_EQ(rt::pending(), 0);
}

struct Tone : kesh::Recorder {
  // Starts at a value none of the cases expects, so a call that never arrives is noticed.
  int32_t ms = -99;
  int32_t Sound(int32_t, int32_t milliseconds) override {
    ms = milliseconds;
    return 0;
  }
};

// Ten-thousandths of a second become milliseconds by a division by 10 that rounds down: 2500 gives
// 250 and 4 gives 0, but -4 gives -1, where plain C++ integer division would give 0.
TEST(Sound, DurationInWholeMillisecondsTowardMinusInfinity) {
  struct Case {
    int64_t seconds;  // ten-thousandths
    int32_t ms;
  } cases[] = {{2500, 250}, {4, 0}, {10000, 1000}, {-4, -1}, {0, 0}};
  for (const Case& c : cases) {
    Tone k;
    kesh::ScopedApi use(k);
    rt::SOUND_RT(440, c.seconds);
    EXPECT_EQ(k.ms, c.ms) << c.seconds;
  }
}

TEST_F(Windows, PostCloseClosesAWindowAndIgnoresOtherHandles) {
  rt::Value w = window("main");
  rt::LOAD(w);
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  // No window has this handle, so nothing may be posted.
  rt::POSTCLOSE(987654);
  EXPECT_EQ(k.count("post_message"), 0);
  rt::POSTCLOSE(rt::ref_extra(w));
  // The close is only posted by POSTCLOSE; the window goes once the waiting messages are handled
  // here.
  rt::DOEVENTS();
  EXPECT_EQ(driver.window("main"), nullptr);
  EXPECT_EQ(events.back(), (Event{kesh::CLOSE_EVENT, 0}));
}

TEST_F(Windows, CommandReachesTheWindowAsTheControlsCommand) {
  rt::Value w = window("main");
  rt::LOAD(w);
  const int32_t id = object("main", "btnok")->id;
  rt::COMMAND(rt::ref_extra(w), id, "C:\\work\\prog.cls");
  // The command waits as a message too, and reaches the callback with the control's id during this
  // call.
  rt::DOEVENTS();
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(events.back(), (Event{kesh::COMMAND_EVENT, id}));
  // Unlike POSTCLOSE, a command to an unknown handle leaves an error pending.
  rt::COMMAND(987654, id, "x");
  EXPECT_NE(rt::pending(), 0);
}

TEST_F(Windows, WindowStateAndSystemInfo) {
  rt::Value w = window("main");
  // The 7 shows that the call writes 0 into state even though the window is not loaded.
  int32_t state = 7;
  rt::GETWINDOWSTATE(w, state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(rt::pending(), 702);
  rt::clear();
  rt::LOAD(w);
  rt::SETWINDOWSTATE(w, 2);
  rt::GETWINDOWSTATE(w, state);
  EXPECT_EQ(state, 2);

  rt::Str name(40);
  // Neither start value could be a valid version, so the check below fails if major is left
  // unwritten.
  int32_t major = -1, minor = -1;
  rt::SYSTEMINFO(name, major, minor);
  EXPECT_FALSE(name.empty());
  EXPECT_GE(major, 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Windows, AValueWithoutAReferencesFieldsLeaves756Or753) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  rt::Value number = rt::Value::integer(5);
  // An integer has no fields at all: 756 is raised before KESH is called.
  rt::HIDE(number);
  EXPECT_EQ(rt::pending(), 756);
  EXPECT_EQ(k.count("Hide"), 0);

  rt::clear();
  // Name and id are there, so the load does go to KESH once, and 753 arises from the fields the
  // record lacks.
  rt::Value short_record = rt::Value::record({rt::Value::string("main", 40), rt::Value::integer(0)});
  rt::LOAD(short_record);  // a name, but no callback and no extra field
  EXPECT_EQ(rt::pending(), 753);
  EXPECT_EQ(k.count("Load"), 1);
}

}  // namespace
}  // namespace rttest
