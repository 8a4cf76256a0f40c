// File - Print to the file printer by a person's own keys: the print dialog's output file, the
// name it proposes or one the person types, is where the PDF goes and the only file the print
// makes; Escape in the dialog prints nothing. The window is printed from the Code window's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/person_session.h"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::Person;
using test::PersonRow;
using test::Seen;

// Every PDF file below the folder, by name alone: the folder holds the environment's program too,
// which there is no need to read.
std::set<string> pdf_files(const string& folder) {
  std::set<string> found;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".pdf") found.insert(e.path().string());
  return found;
}

// Ctrl+P in the main window opens the print dialog; `in_dialog` acts in it, which closes it.
void print_with(Person& p, const std::function<void(Window)>& in_dialog) {
  const std::vector<Window> before = p.x.stacking();
  p.key(p.window("main"), "ctrl+p");
  Window dialog = 0;
  test::XInput::until([&] {
    for (Window w : p.x.stacking())
      if (std::find(before.begin(), before.end(), w) == before.end()) dialog = w;
    return dialog != 0;
  });
  ASSERT_NE(dialog, 0u) << "no print dialog showed";
  in_dialog(dialog);
  EXPECT_TRUE(test::XInput::until([&] {
    const std::vector<Window> now = p.x.stacking();
    return std::find(now.begin(), now.end(), dialog) == now.end();
  })) << "the print dialog stayed";
}

TEST(PrintToFileByHand, ThePdfGoesToTheFileTheDialogNames) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const string listing = s.dir.file("Listing.txt");
  test::write_file(listing, "The first line of the listing\nThe second line\n");
  const string home = s.ide.places().home();
  const string proposed = home + "/print.pdf";
  const string typed = s.dir.file("typed name.pdf");
  const string typed_ahead = s.dir.file("Listing.pdf");
  auto only = [&](const std::set<string>& files) {
    return [=, &s](const Seen&) {
      EXPECT_EQ(pdf_files(s.dir.path()), files);
      for (const string& file : files) EXPECT_EQ(test::read_file(file).substr(0, 5), "%PDF-") << file;
      EXPECT_FALSE(fs::exists(home + "/Documents")) << "a folder of its own choosing was made";
    };
  };
  const std::vector<PersonRow> rows = {
      {"Escape in the print dialog prints nothing", "",
       [](Person& p) { print_with(p, [&](Window dialog) { p.key(dialog, "Escape"); }); }, "", only({})},
      {"Enter prints to the output file the dialog proposes", "",
       [](Person& p) { print_with(p, [&](Window dialog) { p.key(dialog, "Return"); }); }, "", only({proposed})},
      {"A name typed into the output file is where the PDF goes", "",
       [&](Person& p) {
         print_with(p, [&](Window dialog) {
           p.key(dialog, "alt+f");  // Output file
           p.key(dialog, "ctrl+a");
           EXPECT_TRUE(p.x.type(typed)) << typed;
           p.key(dialog, "Return");
         });
       },
       "", only({proposed, typed})},
      {"Keys typed ahead of a busy program, past the names the output file's list offered, are the field's and the "
       "dialog's",
       "",
       [&](Person& p) {
         print_with(p, [&](Window dialog) {
           p.key(dialog, "alt+f");
           p.key(dialog, "ctrl+a");
           const std::vector<Window> before = p.x.popups();
           EXPECT_TRUE(p.x.type(s.dir.file("Listing")));
           // The field offers the names that begin as typed so far in a list, which takes the
           // keyboard: the X server gives it every key.
           EXPECT_TRUE(test::XInput::until([&] {
             for (Window w : p.x.popups())
               if (std::find(before.begin(), before.end(), w) == before.end()) return p.x.keyboard_taken();
             return false;
           })) << "the output file offered no names";
           // Typed while the program is busy: "p" leaves no name to offer, so the list goes, and
           // the keys after it, which the server gave the list, are still the field's and Enter
           // the dialog's.
           p.ahead([&] {
             EXPECT_TRUE(p.x.type(".pdf"));
             EXPECT_TRUE(p.x.key("Return"));
           });
         });
       },
       "", only({proposed, typed, typed_ahead})},
  };
  s.run("menu main file_open\nfile \"" + listing + "\"\n", rows, "menu main file_exit\nanswer &Yes\n");
}

}  // namespace
