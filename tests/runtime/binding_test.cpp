#include <gtest/gtest.h>

#include <cstring>

#include "kesh/recorder.h"
#include "runtime/binding.h"
#include "runtime/errors.h"
#include "runtime/unit.h"

namespace {

struct WrongVersion : kesh::Recorder {
  const char* version = "1.4";
  int32_t GetProductInformation(int32_t code, char* buf, int32_t size) override {
    Recorder::GetProductInformation(code, buf, size);
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", version);
    return 0;
  }
};

TEST(Version, TheLibraryReports13) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  EXPECT_TRUE(rt::check_gui_version());
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(k.count("GetProductInformation"), 1);
}

TEST(Version, AnyOtherTextLeaves806) {
  for (const char* v : {"1.4", "1.31", ""}) {
    rt::clear();
    WrongVersion k;
    k.version = v;
    kesh::ScopedApi use(k);
    EXPECT_FALSE(rt::check_gui_version());
    EXPECT_EQ(rt::pending(), 806) << v;
  }
}

// A binding routine in the standard form: the library is called even with an error pending and
// its number is then dropped.
struct MissingResource : kesh::Recorder {
  int32_t GetTypeof(const char* name, int32_t id, char* buf, int32_t size) override {
    Recorder::GetTypeof(name, id, buf, size);
    return 704;
  }
};

TEST(CallingConvention, LibraryIsCalledWithAnErrorPendingAndItsNumberDropped) {
  MissingResource k;
  kesh::ScopedApi use(k);
  rt::raise(702);
  rt::KeshBuffer buf(41);
  rt::kesh_result(kesh::GetTypeof(rt::kesh_name("main").c_str(), 0, buf.data(), buf.size()));
  EXPECT_EQ(k.count("GetTypeof"), 1);
  EXPECT_EQ(rt::pending(), 702);
}

TEST(CallingConvention, NamesTitlesAndBuffers) {
  EXPECT_EQ(rt::kesh_name(std::string(40, 'a')), std::string(40, 'a'));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::kesh_name(std::string(41, 'a')), std::string(40, 'a'));
  EXPECT_EQ(rt::pending(), 615);
  rt::clear();
  EXPECT_EQ(rt::kesh_title(std::string(300, 't')).size(), 255u);
  EXPECT_EQ(rt::pending(), 0);

  rt::KeshBuffer in_out(8, "abcdefghij");
  EXPECT_EQ(in_out.text(), "abcdefg");
  std::memcpy(in_out.data(), "xy\0zz", 5);
  EXPECT_EQ(in_out.text(), "xy");
  rt::KeshBuffer out(4);
  std::memset(out.data(), 'q', 4);  // no NUL at all: the whole buffer
  EXPECT_EQ(out.text(), "qqqq");
}

// The class-unit protocol on two small units: B uses A. Each test starts with no events.
rt::UnitState unit_a, unit_b;
std::vector<std::string> events;

// A unit's own state beyond its UnitState, registered once.
int32_t b_state = 0;
const rt::StateReset reset_b_state([] { b_state = 0; });

class ClassUnit : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }
};

void A_UNITINIT() {
  if (!rt::unit_start(unit_a)) return;
  events.push_back("A init");
}
void A_UNITFINAL() {
  if (!rt::unit_final(unit_a)) return;
  events.push_back("A final");
}
void B_UNITINIT() {
  if (!rt::unit_start(unit_b)) return;
  A_UNITINIT();
  events.push_back("B init");
}
void B_UNITFINAL() {
  if (!rt::unit_final(unit_b)) return;
  events.push_back("B final");
  A_UNITFINAL();
}

TEST_F(ClassUnit, StartsOnceAndCleansUpOnceInStartOrder) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  B_UNITINIT();
  A_UNITINIT();
  B_UNITINIT();
  B_UNITFINAL();
  B_UNITFINAL();
  A_UNITFINAL();
  EXPECT_EQ(events, (std::vector<std::string>{"A init", "B init", "B final", "A final"}));
  EXPECT_EQ(k.count("GetProductInformation"), 2);  // each unit checks the version once
  EXPECT_EQ(rt::pending(), 0);
}

// The tests' one reset: every unit whose start-up ran, also one started by another unit, starts
// again in full afterwards, and a unit cleaned up can start again.
TEST_F(ClassUnit, OneResetPutsEveryStartedUnitBackAsNeverStarted) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  B_UNITINIT();
  B_UNITFINAL();
  rt::reset_started_units();
  EXPECT_FALSE(unit_a.started || unit_a.finished || unit_b.started || unit_b.finished);
  B_UNITINIT();
  EXPECT_EQ(events, (std::vector<std::string>{"A init", "B init", "B final", "A final", "A init", "B init"}));
  EXPECT_EQ(rt::pending(), 0);
  // The same reset puts back what a unit keeps beyond its UnitState, started or not.
  b_state = 3;
  rt::reset_started_units();
  EXPECT_EQ(b_state, 0);
}

}  // namespace
