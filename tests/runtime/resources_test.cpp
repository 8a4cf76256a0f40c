// Resource-script operations: buffer shapes, messages, and a dialog read, written and listed.
#include <gtest/gtest.h>

#include <cstring>

#include "kesh/rc/resources.h"
#include "kesh/recorder.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "support/temp_dir.h"

namespace {

const std::string DEMO_RC = std::string(IDE_FIXTURES) + "/rc/demo.rc";
const std::string BUFFER_MESSAGE = "Buffer parameter must be 1D string array [0..MAX_CONTROLS]";

// A buffer of the one shape the resource routines accept: strings in one dimension with bounds 0
// to MAX_CONTROLS, 256 elements in all.
rt::Value dialog_buffer() {
  rt::Value b;
  rt::NEWSTRINGARRAY1D(b, 0, rt::MAX_CONTROLS);
  return b;
}

// Indexes the stored elements directly from 0, so it matches the array's own index only while the
// lower bound is 0. The result refers into the buffer, which has to outlive it.
const std::string& element(const rt::Value& buffer, int i) { return buffer.as_array().elements[i].as_str().str(); }

// Buffers of every shape but the dialog editor's.
std::vector<std::pair<const char*, rt::Value>> wrong_buffers() {
  // Each misses the shape in one respect: 1 to 256 has the right number of elements but the wrong
  // lower bound, and the integer array has the right bounds but the wrong element kind. The string
  // is no array at all.
  rt::Value from_one, two_dims, integers, text = rt::Value::string("x");
  rt::NEWSTRINGARRAY1D(from_one, 1, 256);
  rt::NEWSTRINGARRAY2D(two_dims, 0, 255, 0, 1);
  integers = rt::Value::array(0, 255, rt::Value::integer(0));
  return {{"bounds 1 to 256", from_one}, {"two dimensions", two_dims}, {"integers", integers}, {"a string", text}};
}

TEST(ResourceRead, ABufferOfAnotherShapeGivesTheMessageWithoutCallingKesh) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  for (auto& [what, buffer] : wrong_buffers()) {
    // Marks the first element so that a buffer cleared before the shape check would show. The
    // integer array also gets a string at 0 this way and is refused all the same.
    if (buffer.is(rt::Kind::Array)) buffer.as_array().elements[0] = rt::Value::string("kept", 1024);
    const rt::Value before = buffer;
    rt::Str message(1024);
    rt::RESOURCEREAD(DEMO_RC, "Demo", buffer, message);
    EXPECT_EQ(message.str(), BUFFER_MESSAGE) << what;
    EXPECT_EQ(buffer, before) << what;
  }
  EXPECT_EQ(k.count("ResourceRead"), 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(ResourceRead, FillsTheElementsWithTheDialogsPropertyLists) {
  rt::Value buffer = dialog_buffer();
  // Far behind the demo dialog's last control, so the old text can disappear only if the unused
  // elements are emptied as well.
  buffer.as_array().elements[200].as_str() = "stale";
  rt::Str message(1024);
  // Old text in the message shows that a successful read empties it, which callers rely on to tell
  // success from failure.
  message = "old";
  rt::RESOURCEREAD(DEMO_RC, "Demo", buffer, message);
  EXPECT_EQ(message.str(), "");
  // Element 0 holds the dialog's own properties and the controls follow, btnok at 4.
  EXPECT_NE(element(buffer, 0).find("NAME=Demo\n"), std::string::npos);
  EXPECT_NE(element(buffer, 4).find("NAME=btnok\n"), std::string::npos);
  EXPECT_EQ(element(buffer, 6), "");
  EXPECT_EQ(element(buffer, 200), "");

  // An unknown dialog is reported through the message alone; no run-time error becomes pending.
  rt::RESOURCEREAD(DEMO_RC, "NoSuchDialog", buffer, message);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(rt::pending(), 0);
}

// A library that writes element 0 only and leaves the others as they were.
struct FirstOnly : kesh::Recorder {
  int32_t count = 0, capacity = 0;
  int32_t ResourceRead(int32_t, const char*, const char*, char** elements, int32_t n, int32_t cap, char* message,
                       int32_t) override {
    count = n;
    capacity = cap;
    std::strcpy(elements[0], "NAME=x\n");
    std::strcpy(message, "partly");
    return 0;
  }
};

TEST(ResourceRead, AnElementKeshLeftAloneReadsEmptyAndTheCapacityIsElementZerosMaximum) {
  FirstOnly k;
  kesh::ScopedApi use(k);
  rt::Value buffer = dialog_buffer();
  // The library does not write this element, so it reads empty only because the run-time clears
  // what it passes down.
  buffer.as_array().elements[5].as_str() = "stale";
  rt::Str message(1024);
  rt::RESOURCEREAD("any.rc", "x", buffer, message);
  EXPECT_EQ(k.count, 256);
  EXPECT_EQ(k.capacity, 1024);
  EXPECT_EQ(message.str(), "partly");
  EXPECT_EQ(element(buffer, 0), "NAME=x\n");
  EXPECT_EQ(element(buffer, 5), "");

  // The capacity follows the maximum of the buffer's strings: 1024 for the usual buffer, 80 here.
  // Strings without a maximum fall back to 1024, checked last.
  rt::Value narrow = rt::Value::array(0, 255, rt::Value::string({}, 80));
  rt::RESOURCEREAD("any.rc", "x", narrow, message);
  EXPECT_EQ(k.capacity, 80);
  rt::Value unbounded = rt::Value::array(0, 255, rt::Value::string());
  rt::RESOURCEREAD("any.rc", "x", unbounded, message);
  EXPECT_EQ(k.capacity, 1024);
}

TEST(ResourceWrite, TheDialogBufferIsReportedBeforeTheMenuBuffer) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  rt::Value good = dialog_buffer(), bad;
  rt::NEWSTRINGARRAY1D(bad, 1, 256);
  rt::Str message(1024);
  // Both buffers are wrong here, yet the message names only the dialog's; the menu's turn comes
  // once the first one is good. In neither case is anything written through KESH.
  rt::RESOURCEWRITE(bad, bad, "out.rc", message);
  EXPECT_EQ(message.str(), "DlgBuffer parameter must be 1D string array [0..MAX_CONTROLS]");
  rt::RESOURCEWRITE(good, bad, "out.rc", message);
  EXPECT_EQ(message.str(), "MenuBuffer parameter must be 1D string array [0..MAX_CONTROLS]");
  EXPECT_EQ(k.count("ResourceWrite"), 0);
}

TEST(ResourceScript, ADialogWrittenBackIsListedRenamedAndDeleted) {
  test::TempDir dir;
  const std::string out = dir.file("out.rc");
  // Dialog and menu are read with the same routine into separate buffers, then written together
  // into a file that does not exist yet. Later steps work on that file, so their order matters:
  // the text must be added before it can be renamed, and renamed before it is deleted as
  // notes_txt.
  rt::Value window = dialog_buffer(), menu = dialog_buffer();
  rt::Str message(1024), list(rt::UNBOUNDED);
  rt::RESOURCEREAD(DEMO_RC, "Demo", window, message);
  rt::RESOURCEREAD(DEMO_RC, "DemoMenu", menu, message);
  ASSERT_EQ(message.str(), "");

  rt::RESOURCEWRITE(window, menu, out, message);
  EXPECT_EQ(message.str(), "");
  rt::RESOURCEINFO(out, "DIALOG", "", 0, list, message);
  EXPECT_EQ(message.str(), "");
  EXPECT_NE(list.str().find("Demo"), std::string::npos);
  // The trailing blank in the search text makes sure the whole name is btnok and not the beginning
  // of a longer one.
  rt::RESOURCEINFO(out, "CONTROLS", "Demo", 0, list, message);
  EXPECT_NE(list.str().find("btnok "), std::string::npos);

  rt::RESOURCEWRITETEXT(out, "readme_txt INCFILE \"docs\\\\readme.txt\"\n", message);
  EXPECT_EQ(message.str(), "");
  rt::RESOURCERENAME(out, "readme_txt", "notes_txt", message);
  EXPECT_EQ(message.str(), "");
  rt::RESOURCEINFO(out, "INCFILE", "", 0, list, message);
  EXPECT_NE(list.str().find("notes_txt"), std::string::npos);
  rt::RESOURCEDELETE(out, "notes_txt", message);
  EXPECT_EQ(message.str(), "");
  // list still holds the earlier notes_txt line, so the empty result shows that the call replaces
  // it even when nothing is found.
  rt::RESOURCEINFO(out, "INCFILE", "", 0, list, message);
  EXPECT_EQ(list.str(), "");

  // Deleting a second time gives a message, as does a missing file below, and both leave the
  // pending error at 0.
  rt::RESOURCEDELETE(out, "notes_txt", message);
  EXPECT_FALSE(message.empty());
  rt::RESOURCEINFO(dir.file("missing.rc"), "DIALOG", "", 0, list, message);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(rt::pending(), 0);
}

TEST(ResourceIds, ValuesCommonIdsAndTypeLists) {
  // The application file is shared by the whole process, so it is put back right after the lookup;
  // otherwise later tests would resolve names against the demo script.
  const std::string before = kesh::rc::application_file();
  kesh::rc::set_application_file(DEMO_RC);
  EXPECT_EQ(rt::RESOURCEVALUE("btnok"), 101);
  kesh::rc::set_application_file(before);
  EXPECT_EQ(rt::RESOURCECOMMONID("IDOK"), 1);
  // A name that is no common id gives 0 without an error, even though the demo script defines
  // btnok as 101.
  EXPECT_EQ(rt::RESOURCECOMMONID("btnok"), 0);
  EXPECT_EQ(rt::pending(), 0);
  // A name of 41 characters leaves error 615, unlike the unknown name above.
  rt::RESOURCEVALUE(std::string(41, 'n'));
  EXPECT_EQ(rt::pending(), 615);

  rt::Str types(rt::UNBOUNDED);
  rt::RESOURCETYPELIST("Pushbutton", types);
  EXPECT_NE(types.str().find("CAPTION "), std::string::npos);
  EXPECT_EQ(types.str().back(), '\n');
}

}  // namespace
