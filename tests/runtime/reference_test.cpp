/*
 * Checks the record shape that stands for a window or control reference, the constructors that
 * build such values, lists and arrays, and the routines that name a value's type. Shape tests work
 * on plain values alone. Where GETNAME, GETHANDLE or GETTYPEOF has to ask KESH, a FakeKesh is put
 * in place for the scope of the test and keeps the name and id it was asked for. Errors gather in
 * one pending slot, which a test clears before it provokes the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "kesh/recorder.h"
#include "runtime/errors.h"
#include "runtime/reference.h"

namespace {

using rt::Kind;
using rt::Value;

// Gives fixed answers and remembers the last name and id. Each override calls the Recorder first
// so that count() keeps working.
struct FakeKesh : kesh::Recorder {
  std::string asked_name;
  int32_t asked_id = -1;
  int32_t GetName(const char* name, int32_t id, char* buf, int32_t size) override {
    Recorder::GetName(name, id, buf, size);
    asked_name = name;
    asked_id = id;
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", "The window title that is longer than forty characters");
    return 0;
  }
  int32_t GetHandle(const char* name, int32_t id, int32_t flags) override {
    Recorder::GetHandle(name, id, flags);
    asked_name = name;
    asked_id = id;
    return 17;
  }
  int32_t GetTypeof(const char* name, int32_t id, char* buf, int32_t size) override {
    Recorder::GetTypeof(name, id, buf, size);
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", "Pushbutton");
    return 0;
  }
};

TEST(Reference, ShapeAndFields) {
  Value ctl;
  rt::NEWCONTROL(ctl);
  EXPECT_TRUE(rt::ISREFERENCE(ctl));
  // The name is cut to 40 characters and the data to 255, both without an error.
  rt::SETREFERENCE(ctl, std::string(50, 'n'), 12, 0, 0, std::string(300, 'd'));
  EXPECT_EQ(rt::ref_name(ctl), std::string(40, 'n'));
  EXPECT_EQ(rt::ref_data(ctl).size(), 255u);
  EXPECT_EQ(rt::ref_id(ctl), 12);
  EXPECT_EQ(rt::pending(), 0);
  rt::ref_extra(ctl) = 5;
  EXPECT_EQ(rt::ref_extra(std::as_const(ctl)), 5);
}

TEST(Reference, NewAndSetRefuseOtherValues) {
  Value v;
  rt::NEWREFERENCE(v, "main", 0, 3, 0, "");
  EXPECT_TRUE(rt::ISREFERENCE(v));
  EXPECT_EQ(rt::ref_callback(v), 3);

  // v is already a reference, so it is refused with 757 and keeps its old name. The clear that
  // follows makes the next 757 a new one.
  rt::NEWREFERENCE(v, "other", 0, 0, 0, "");  // not an empty record any more
  EXPECT_EQ(rt::pending(), 757);
  EXPECT_EQ(rt::ref_name(v), "main");
  rt::clear();

  Value four = Value::record({Value::string("a"), Value::integer(0), Value::integer(0), Value::integer(0)});
  // The copy shows that a refused SETREFERENCE changes no field at all, not even the name it could
  // have written first.
  Value before = four;
  rt::SETREFERENCE(four, "x", 1, 2, 3, "");
  EXPECT_EQ(rt::pending(), 757);
  EXPECT_TRUE(four == before);
}

TEST(Reference, ShapeNeedsTheKindsInOrder) {
  // Five fields of the right kinds are not enough: with the first integer and the name exchanged
  // the value counts as an ordinary record.
  Value swapped = Value::record(
      {Value::integer(0), Value::string("a"), Value::integer(0), Value::integer(0), Value::string("")});
  EXPECT_FALSE(rt::ISREFERENCE(swapped));
  EXPECT_EQ(rt::GETTYPEOF(swapped), "Record");
  Value four = Value::record({Value::string("a"), Value::integer(0), Value::integer(0), Value::integer(0)});
  EXPECT_EQ(rt::GETTYPEOF(four), "Record");
  EXPECT_EQ(rt::GETTYPEOF(Value::integer(3)), "");
  EXPECT_EQ(rt::GETTYPEOF(Value::string("x")), "String");
  Value list;
  rt::NEWSTRINGLIST(list, 3);
  EXPECT_EQ(rt::GETTYPEOF(list), "List");
}

TEST(Reference, GetNameAnswersPrinterScreenClipboardItself) {
  FakeKesh k;
  kesh::ScopedApi use(k);
  // For the printer the name is the reference's data text, and a capital P makes no difference.
  // Screen and clipboard give empty text, all three without a KESH call.
  EXPECT_EQ(rt::GETNAME(rt::make_reference("Printer", 0, 0, 0, "Laser 1")), "Laser 1");
  EXPECT_EQ(rt::GETNAME(rt::make_reference("screen")), "");
  EXPECT_EQ(rt::GETNAME(rt::make_reference("clipboard")), "");
  EXPECT_EQ(k.count("GetName"), 0);

  // The title is cut to its first 40 characters, which end in "than for". The window name goes to
  // KESH in upper case here, while GETHANDLE below passes "screen" unchanged.
  EXPECT_EQ(rt::GETNAME(rt::make_reference("main", 4)), "The window title that is longer than for");
  EXPECT_EQ(k.asked_name, "MAIN");
  EXPECT_EQ(k.asked_id, 4);
  EXPECT_EQ(rt::GETNAME(Value::integer(1)), "");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(Reference, HandleAndTypeAskTheLibrary) {
  FakeKesh k;
  kesh::ScopedApi use(k);
  EXPECT_EQ(rt::GETHANDLE(rt::make_reference("screen")), 17);
  EXPECT_EQ(k.asked_name, "screen");
  EXPECT_EQ(k.asked_id, 0);
  // A value that is no reference gives handle 0.
  EXPECT_EQ(rt::GETHANDLE(Value::string("screen")), 0);
  EXPECT_EQ(rt::GETTYPEOF(rt::make_reference("dlg", 3)), "Pushbutton");
}

TEST(Constructors, ListsStartEmptyAndFilesBindOnlyLists) {
  Value a, b;
  rt::NEWSTRINGLIST(a, rt::UNBOUNDED);
  rt::NEWSTRINGLIST(b, 3);
  EXPECT_EQ(a.as_list().items.size(), 0u);
  EXPECT_EQ(b.as_list().items.size(), 0u);
  EXPECT_EQ(b.as_list().max, 3);
  // An unbounded list still gives its string elements a maximum of 1024.
  EXPECT_EQ(a.as_list().element.as_str().max(), 1024);

  Value arr;
  // Bounds 1 to 2 and 0 to 3 give 2 * 4 = 8 elements. The number passed to GETTYPEOF_ARRAYELEMENT
  // is no element index: 1 gives the element type, and 2 gives empty text although there are 8
  // elements.
  rt::NEWSTRINGARRAY2D(arr, 1, 2, 0, 3);
  EXPECT_EQ(arr.as_array().count(), 8u);
  EXPECT_EQ(rt::GETTYPEOF_ARRAYELEMENT(arr, 1), "String");
  EXPECT_EQ(rt::GETTYPEOF_ARRAYELEMENT(arr, 2), "");

  Value s;
  // A file name with a single string value is refused with 764, and s stays without a value.
  rt::NEWSTRINGVALUE(s, 10, "x.dat");
  EXPECT_EQ(rt::pending(), 764);
  EXPECT_TRUE(s.is_none());
}

TEST(TypeofFamily, FixedNamesAndComponents) {
  Value r = Value::record({Value::integer(1), Value::real(2), Value::record({})});
  // Fields count from 1, so in a record of three both 0 and 4 lie outside and give empty text
  // instead of an error.
  EXPECT_EQ(rt::GETTYPEOF_RECORDFIELD(r, 2), "Real");
  EXPECT_EQ(rt::GETTYPEOF_RECORDFIELD(r, 3), "Record");
  EXPECT_EQ(rt::GETTYPEOF_RECORDFIELD(r, 0), "");
  EXPECT_EQ(rt::GETTYPEOF_RECORDFIELD(r, 4), "");
  Value l;
  rt::NEWCONTROLLIST(l, 5);
  EXPECT_EQ(rt::GETTYPEOF_LISTELEMENT(l, 1), "Record");
  EXPECT_EQ(rt::GETTYPEOF_LISTELEMENT(l, 2), "");
  Value t = Value::table(Value::record({Value::string("", 10), Value::fixed(0)}));
  EXPECT_EQ(rt::GETTYPEOF_TABLEFIELD(t, 2), "Fixed");
  // These two return a fixed name whatever they are given, even a value of no kind.
  EXPECT_STREQ(rt::GETTYPEOF_ENUM(Value()), "Enum");
  EXPECT_STREQ(rt::GETTYPEOF_TABLE(Value()), "Table");
}

}  // namespace
