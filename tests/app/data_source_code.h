// A program and its data files for the Add Data Source wizard in the built ide program
// (test::IdeProgram): an Xbase file of 3 fields and one of 30, a tab-separated file and an XML
// file beside the main class Shop.cls; the script that adds one of them as a person does, every
// field in both dialogs; and what the generated files must hold: the dialogs' geometry read back
// from the resource file, the class's record, field list and routines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "designer_scripts.h"
#include "kesh/rc/resources.h"

namespace data_source_code {

// A data file of the program: its name, and each field as its declaration in the class.
struct DataFile {
  std::string name;                  // in the program's folder
  std::string class_name;            // the class the wizard makes of it
  // "NAME : type" (the deletion flag of Xbase files left out); a bare name where the type is the
  // data-file engine's guess from the values.
  std::vector<std::string> declares;
};

inline void PrintTo(const DataFile& f, std::ostream* out) { *out << f.name; }

inline std::vector<DataFile> data_files() {
  std::vector<DataFile> files = {
      {"Parts.dbf", "Parts", {"PARTNO : Tnumeric[1:6]", "NAME : Tchars[1:20]", "PRICE : Tnumeric[1:10]"}},
      {"Wide.dbf", "Wide", {}},
      {"Prices.tab", "Prices", {"ITEM", "COST", "QTY"}},
      {"Stock.xml", "Stock", {"sku", "qty", "place"}},
  };
  const char* const types[] = {"Tchars[1:12]", "Tnumeric[1:8]", "Tdate[1:8]", "Tlogical[1:1]"};
  for (int i = 1; i <= 30; ++i)
    files[1].declares.push_back("COL" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " : " + types[i % 4]);
  return files;
}

// An Xbase field: its name as the header stores it (at most 10 bytes), type letter, width and
// decimals.
struct XbaseField {
  std::string name;
  char type;
  int width;
  int decimals;
};

// An Xbase (dBASE III) file of the fields and one blank record, byte by byte.
inline std::string xbase_file(const std::vector<XbaseField>& fields) {
  std::string descriptors, blank_record = " ";
  for (const XbaseField& f : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, f.name.size(), f.name);
    descriptor[11] = f.type;
    descriptor[16] = static_cast<char>(f.width);
    descriptor[17] = static_cast<char>(f.decimals);
    descriptors += descriptor;
    blank_record += std::string(static_cast<std::size_t>(f.width), f.type == 'L' ? '?' : ' ');
  }
  const std::size_t header = 32 + descriptors.size() + 1;
  std::string head(32, '\0');
  head[0] = 3;
  head[1] = 124, head[2] = 1, head[3] = 15;  // last written 2024-01-15
  head[4] = 1;                                // one record
  head[8] = static_cast<char>(header & 0xFF), head[9] = static_cast<char>(header >> 8);
  head[10] = static_cast<char>(blank_record.size() & 0xFF), head[11] = static_cast<char>(blank_record.size() >> 8);
  return head + descriptors + "\r" + blank_record + "\x1A";
}

// An Xbase file of the declarations' fields ("NAME : Tnumeric[1:6]"), no decimals.
inline std::string xbase_bytes(const std::vector<std::string>& declares) {
  std::vector<XbaseField> fields;
  for (const std::string& d : declares) {
    const char type = d.find("Tnumeric") != std::string::npos  ? 'N'
                      : d.find("Tdate") != std::string::npos   ? 'D'
                      : d.find("Tlogical") != std::string::npos ? 'L'
                                                                : 'C';
    fields.push_back({d.substr(0, d.find(' ')), type, std::stoi(d.substr(d.find(':', d.find('[')) + 1)), 0});
  }
  return xbase_file(fields);
}

// Writes the data files into `folder` (ending in "/").
inline void write_data_files(const std::string& folder) {
  for (const DataFile& f : data_files())
    if (f.name.size() > 4 && f.name.substr(f.name.size() - 4) == ".dbf") test::write_file(folder + f.name, xbase_bytes(f.declares));
  test::write_file(folder + "Prices.tab",
                   "ITEM\tCOST\tQTY\n---------\t-----\t---\nbolt\t1.50\t10\nwasher\t0.25\t200\n\n(2 rows affected)\n");
  test::write_file(folder + "Stock.xml",
                   "<?xml version=\"1.0\"?>\n<stock>\n<item><sku>A1</sku><qty>5</qty><place>shelf 1</place></item>\n"
                   "<item><sku>B2</sku><qty>12</qty><place>yard</place></item>\n</stock>\n");
}

// The program: Shop.cls in <root>/prog with the data files, the tool chain's stand-ins (the
// Program window asks the make tool for the program's files).
inline std::string make_program(const test::TempDir& dir, const test::IdeProgram& ide) {
  designer_scripts::with_tools(dir, ide);
  std::filesystem::create_directories(dir.file("prog"));
  test::write_file(dir.file("prog/Shop.cls"), "Quendrel class Shop\nUses System\nfunction main\nend function\nend class\n");
  write_data_files(dir.file("prog/"));
  return dir.file("prog/Shop.cls");
}

// Program - Add Data Source on `data`: every field chosen for the Data View, the first the key,
// both dialogs saved as generated (`in_view` and `in_record_view` while each is in the Dialog
// window), then Close.
inline std::string add_data_source(const std::string& data, const std::string& in_view = {},
                                   const std::string& in_record_view = {}) {
  const std::string W = "createdatasourcedlg", C = "chooseitemsdlg";
  return "menu main program_add_database\n"
         "click " + W + " pushbutton1\nfile " + designer_scripts::quoted(data) + "\n"
         "click " + W + " pushbutton2\nclick " + C + " btnallright\nselect " + C + " lstright 1\nclick " + C +
         " btnkey\nclick " + C + " btnok\n"
         "click " + W + " pushbutton3\n" + in_view + "close dialogdlg\nanswer &Yes\n"
         "click " + W + " pushbutton4\n" + in_record_view + "close dialogdlg\nanswer &Yes\n"
         "click " + W + " pushbutton5\nclick " + W + " cancelbutton\n";
}

// A control of a generated dialog as its resource script places it.
struct Placed {
  std::string name, type, caption;
  int x = 0, y = 0, w = 0, h = 0;
};

inline std::string property(const std::string& list, const std::string& key) {
  const std::string at = key + "=";
  for (std::size_t p = 0; p < list.size();) {
    const std::size_t e = std::min(list.find('\n', p), list.size());
    if (list.compare(p, at.size(), at) == 0) {
      std::string v = list.substr(p + at.size(), e - p - at.size());
      if (!v.empty() && v.back() == '\r') v.pop_back();
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
    p = e + 1;
  }
  return {};
}

// The window (first) and its controls, as the environment's resource reader gives them.
inline std::vector<Placed> read_dialog(const std::string& rc, const std::string& name) {
  kesh::rc::WindowDefinition def;
  const std::string message = kesh::rc::read_window(rc, name, def);
  EXPECT_EQ(message, "") << rc << " " << name;
  std::vector<Placed> out;
  for (const std::string& object : def.objects) {
    Placed p{property(object, "NAME"), property(object, "TYPEOF"), property(object, "CAPTION")};
    sscanf(property(object, "POSITION").c_str(), "%d %d %d %d", &p.x, &p.y, &p.w, &p.h);
    out.push_back(p);
  }
  return out;
}

// Every control inside the window's client area, none overlapping another, the window within
// a screen of 640 by 400 dialog units; each field with its label and its edit field "edt" and the
// name (in a Data View, which takes nothing typed, a read-only field: a label "val" and the name).
inline void expect_laid_out(const std::vector<Placed>& dialog, const std::vector<std::string>& fields,
                            const std::string& what, bool data_view = false) {
  ASSERT_FALSE(dialog.empty()) << what;
  const Placed& window = dialog[0];
  EXPECT_LE(window.w, 640) << what;
  EXPECT_LE(window.h, 400) << what;
  for (std::size_t i = 1; i < dialog.size(); ++i) {
    const Placed& c = dialog[i];
    EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.w > 0 && c.h > 0 && c.x + c.w <= window.w && c.y + c.h <= window.h)
        << what << ": " << c.name << " at " << c.x << " " << c.y << " " << c.w << " " << c.h << " in " << window.w
        << " x " << window.h;
    for (std::size_t j = 1; j < i; ++j) {
      const Placed& d = dialog[j];
      const bool apart = c.x + c.w <= d.x || d.x + d.w <= c.x || c.y + c.h <= d.y || d.y + d.h <= c.y;
      EXPECT_TRUE(apart) << what << ": " << c.name << " overlaps " << d.name;
    }
  }
  for (const std::string& field : fields) {
    const auto has = [&](const std::string& type, const std::string& name, const std::string& caption) {
      return std::any_of(dialog.begin(), dialog.end(), [&](const Placed& p) {
        return p.type == type && (name.empty() || p.name == name) && (caption.empty() || p.caption == caption);
      });
    };
    EXPECT_TRUE(has("Label", "", field + ":")) << what << ": no label for " << field;
    if (data_view) EXPECT_TRUE(has("Label", "val" + field, "")) << what << ": no field for " << field;
    else EXPECT_TRUE(has("Edit", "edt" + field, "")) << what << ": no edit field for " << field;
  }
}

// The field names of the declarations.
inline std::vector<std::string> names_of(const std::vector<std::string>& declares) {
  std::vector<std::string> names;
  for (const std::string& d : declares) names.push_back(d.substr(0, d.find(' ')));
  return names;
}

}  // namespace data_source_code
