// The wizard runner on the headless back-end: pages titled "(i of n)", Back, Next, Done and
// Cancel, the page data carried from page to page, and the check of a page's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dlgutil.h"
#include "dlgutil_session.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/windows.h"

namespace {

using std::string;
using namespace kesh;

class Wizard : public testing_dialogs::DlgUtilSession {
 protected:
  Wizard() {
    // The buttons start out unlike what the wizard shows, with Back hidden, Next disabled and
    // one-letter captions, so the looks the tests expect must have been set by WIZARDDIALOG.
    for (const char* name : {"page1", "page2"})
      window(string("NAME=") + name + ";TYPEOF=Dialog;POSITION=0 0 200 100;CAPTION=Page",
             {"NAME=IDRETRY;TYPEOF=Pushbutton;POSITION=5 80 40 14;VISIBLE=False;CAPTION=B",
              "NAME=IDOK;TYPEOF=Pushbutton;POSITION=50 80 40 14;ENABLED=False;CAPTION=N",
              "NAME=IDCANCEL;TYPEOF=Pushbutton;POSITION=95 80 40 14;CAPTION=C"});
    // No IDRETRY here, so that the check of the buttons has something to report.
    window("NAME=okonly;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=IDOK;TYPEOF=Pushbutton;POSITION=50 80 40 14", "NAME=IDCANCEL;TYPEOF=Pushbutton;POSITION=95 80 40 14"});
    // A page as the data-source wizard writes one: Back and Next note the page in its values and
    // hide it (accepting), Cancel and Escape unload it.
    on_window_event = [this](const kesh::testing::Event& e) {
      const Window* w = model().window(e.handle);
      if (w == nullptr) return 0;
      rt::Value page = ref(w->self.name);
      rt::ref_extra(page) = e.handle;
      if (e.event == COMMAND_EVENT && (e.id == SYSTEM::IDOK || e.id == SYSTEM::IDRETRY)) {
        // The counter is shared by the pages, so a stored number tells when in the whole run that
        // page was last accepted.
        rt::SETARRAYVALUE(page, "Seen" + w->self.name, std::to_string(++shows));
        rt::HIDE(page);
      } else if ((e.event == COMMAND_EVENT && e.id == SYSTEM::IDCANCEL) ||
                 (e.event == KEY_EVENT && e.value == SYSTEM::KEY_ESCAPE)) {
        // Unloading stores nothing, so the data of the page accepted before remains the last.
        rt::UNLOAD(page);
      }
      return 0;
    };
  }

  rt::Value pages(std::initializer_list<const char*> names) {
    rt::Value list;
    rt::NEWWINDOWLIST(list, rt::UNBOUNDED);
    for (const char* n : names) list.as_list().items.push_back(ref(n));
    return list;
  }
  static rt::Value data(std::initializer_list<const char*> texts) {
    rt::Value array;
    // Element numbers start at 1, as the array is made with bounds 1 to n; data({}) asks for 1 to
    // 0 and has no elements.
    rt::NEWSTRINGARRAY1D(array, 1, static_cast<int32_t>(texts.size()));
    int32_t i = 1;
    for (const char* t : texts) *array.as_array().at(i++) = rt::Value::string(t);
    return array;
  }
  static std::vector<string> texts(const rt::Value& array) {
    std::vector<string> out;
    for (const rt::Value& v : array.as_array().elements) out.push_back(v.as_str().str());
    return out;
  }
  Action click(const string& page, const string& button) { return act::click(page, button); }

  // The page as the user sees it: its title and its three buttons' captions and states.
  string looks(const string& page) {
    // The page must be loaded, since its window is used without a check; the tests call this from
    // a look during a wait.
    string out = driver.window(page)->self.caption;
    for (const char* b : {"IDRETRY", "IDOK", "IDCANCEL"}) {
      const Object* o = driver.control(page, b);
      out += string(" | ") + o->caption + (o->visible ? "" : " hidden") + (o->enabled ? "" : " disabled");
    }
    return out;
  }
  string values(const string& page) {
    rt::Value w = ref(page);
    // A name that is not in the array gives an empty text: before page1 is first accepted the
    // result is "1,".
    return rt::GETARRAYVALUE(w, "ReadOnly") + "," + rt::GETARRAYVALUE(w, "Seenpage1");
  }

  int shows = 0;
};

TEST_F(Wizard, TwoPagesWithBackNextAndDone) {
  const string title = "Tools-Explore Data Source";
  // Looks and clicks are set up in the order they are to happen: this look runs while the wizard
  // waits for input on page1, before the click queued after it.
  at_next_wait([&] {
    EXPECT_EQ(looks("page1"), title + " (1 of 2) | &Back << disabled | &Next >> | Cancel");
    EXPECT_EQ(values("page1"), "1,");
  });
  driver.queue(click("page1", "IDOK"));
  at_next_wait([&] {
    EXPECT_EQ(looks("page2"), title + " (2 of 2) | &Back << | Done | Cancel");
    EXPECT_EQ(driver.window("page1"), nullptr) << "one page loaded at a time";
    EXPECT_EQ(values("page2"), "1,1") << "the data page 1 left";
  });
  driver.queue(click("page2", "IDRETRY"));
  at_next_wait([&] { EXPECT_EQ(looks("page1"), title + " (1 of 2) | &Back << disabled | &Next >> | Cancel"); });
  driver.queue({click("page1", "IDOK"), click("page2", "IDOK")});

  rt::Value d = data({"ReadOnly=1"});
  DLGUTIL::WIZARDDIALOG(title, pages({"page1", "page2"}), d);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(driver.pending(), 0u);
  // Empty only if every registered look has run; otherwise the checks inside them would be missed
  // in silence.
  EXPECT_TRUE(during_.empty());
  // Four accepts in turn: page1 stores 1, page2 stores 2 on Back, page1 stores 3, page2 stores 4.
  // A later value replaces the earlier one of the same name, so 3 and 4 remain.
  EXPECT_EQ(texts(d), (std::vector<string>{"ReadOnly=1", "Seenpage1=3", "Seenpage2=4"}));
  EXPECT_EQ(driver.window("page2"), nullptr);
  EXPECT_TRUE(headless()->questions.empty()) << "both pages have their buttons";
  EXPECT_EQ(rt::pending(), 0);
}

// A single page is both first and last, hence Back disabled and Done in place of Next.
TEST_F(Wizard, OnePageHasBackDisabledAndDone) {
  at_next_wait([&] { EXPECT_EQ(looks("page2"), "Solo (1 of 1) | &Back << disabled | Done | Cancel"); });
  driver.queue(click("page2", "IDOK"));
  rt::Value d = data({"A=1"});
  DLGUTIL::WIZARDDIALOG("Solo", pages({"page2"}), d);
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_EQ(texts(d), (std::vector<string>{"A=1", "Seenpage2=1"}));
}

TEST_F(Wizard, CancelEscapeAndTheCloseBoxEndTheWizardKeepingTheLastAcceptedData) {
  for (const Action& leave :
       {click("page2", "IDCANCEL"), act::key("page2", SYSTEM::KEY_ESCAPE), act::close("page2")}) {
    // Restarted for each way of leaving, so that page1 stores 1 every time.
    shows = 0;
    driver.queue({click("page1", "IDOK"), leave});
    rt::Value d = data({"ReadOnly=1"});
    DLGUTIL::WIZARDDIALOG("W", pages({"page1", "page2"}), d);
    EXPECT_TRUE(driver.failures().empty()) << leave.describe();
    EXPECT_EQ(driver.pending(), 0u) << leave.describe();
    // The second page was shown but not accepted, so there is no Seenpage2.
    EXPECT_EQ(texts(d), (std::vector<string>{"ReadOnly=1", "Seenpage1=1"})) << leave.describe();
    EXPECT_EQ(driver.window("page2"), nullptr) << leave.describe();
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Wizard, APageWithoutAllButtonsIsReportedAndShownAllTheSame) {
  // The answer comes first because the report is shown before the page waits for its click.
  driver.queue({act::answer("OK"), click("okonly", "IDOK")});
  rt::Value d = data({});
  DLGUTIL::WIZARDDIALOG("W", pages({"okonly"}), d);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  ASSERT_EQ(headless()->questions.size(), 1u);
  EXPECT_EQ(headless()->questions[0],
            "msgbox \"Test_dialogs\" \"okonly does not have a 'Back' button (IDRETRY)\\n\" [OK] -> 1");
  EXPECT_EQ(texts(d), (std::vector<string>{"Seenokonly=1"}));

  // The check alone, on a window with no buttons at all: one line per missing button.
  window("NAME=bare;TYPEOF=Dialog;POSITION=0 0 50 50", {});
  rt::Value bare = ref("bare");
  // The check is called here without the wizard, so the test loads the window itself.
  rt::LOAD(bare);
  driver.queue(act::answer("OK"));
  DLGUTIL::CHECKALLOWEDINWIZARD(bare);
  // The missing buttons are gathered in one box, in the order Back, Next, Cancel, so a single
  // queued answer is enough.
  EXPECT_EQ(headless()->questions.back(),
            "msgbox \"Test_dialogs\" \"bare does not have a 'Back' button (IDRETRY)\\n"
            "bare does not have a 'Next' button (IDOK)\\nbare does not have a 'Cancel' button (IDCANCEL)\\n\" [OK] -> 1");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Wizard, APageThatCannotBeShownEndsTheWizard) {
  testing_dialogs::handled_errors().clear();
  const rt::ErrorHandler before = rt::default_handler();
  // The recording handler notes each error code for the comparison below; the earlier handler is
  // put back at the end, so tests that follow are not affected.
  rt::set_default_handler(testing_dialogs::record_error);
  // No page list, a page that does not load (no such window), and a page whose show fails (no more
  // input comes): the show is not repeated for ever.
  rt::Value d = data({"A=1"});
  DLGUTIL::WIZARDDIALOG("W", pages({}), d);
  DLGUTIL::WIZARDDIALOG("W", pages({"nosuchpage"}), d);
  DLGUTIL::WIZARDDIALOG("W", pages({"page1"}), d);
  // Exactly three codes for three calls; a show that was tried again would add more.
  EXPECT_EQ(testing_dialogs::handled_errors(), (std::vector<int32_t>{684, 721, 713}));
  // None of the calls got as far as an accepted page, so the data are as passed.
  EXPECT_EQ(texts(d), (std::vector<string>{"A=1"}));
  rt::set_default_handler(before);
}

}  // namespace
