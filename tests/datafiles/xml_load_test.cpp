// The reader in load mode: the calls it makes on the value binding, in order, and the values a
// small binding fills through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/xml_reader.h"
#include "datafiles/xml_support.h"

namespace {

using namespace rt;
using Calls = std::vector<std::string>;
using xml_test::Outcome;

// Feeds small XML texts through XMLREAD into Integer, Record and List values and checks the filled
// value together with the exact sequence of calls on the binding. load writes the text to a file,
// reads it and returns the error outputs; the recorded calls stay in the binding for the test to
// compare. The order of calls is what these tests pin down: a part is emptied first, a child's
// target is asked for before its text arrives, and the child is stored afterwards.
class XmlLoad : public ::testing::Test {
 protected:
  Outcome load(std::string_view xml, Value& target) {
    // Clearing first makes the recorded calls belong to one document when a test loads several.
    binding.calls.clear();
    return files.load(xml, target, binding);
  }
  xml_test::XmlFiles files;
  xml_test::RecordingBinding binding;
};

TEST_F(XmlLoad, AttributesFillTheFieldsOfAnEmptyRecordElement) {
  Value target = Value::record({Value::integer(0), Value::string(), Value::integer(0)});
  Outcome o = load("<data a=\"12\" type=\"x\" b='t&amp;u' index=\"4\"/>", target);
  EXPECT_EQ(o.message, "");
  // type and index are skipped without using up a position, so b fills the second field and not
  // the third. Attributes get a target and a text but no store call.
  EXPECT_EQ(binding.calls, (Calls{"empty Record", "target data 1", "text '12'", "target data 2", "text 't&u'"}));
  EXPECT_EQ(target.component(1)->as_int(), 12);
  EXPECT_EQ(target.component(2)->as_str().str(), "t&u");
}

TEST_F(XmlLoad, ChildElementsFillARecordByPosition) {
  Value target = Value::record({Value::integer(0), Value::string()});
  Outcome o = load("<data a='7'>\n  <x>5</x>\n  <y>hi</y>\n  <z><w>1</w></z>\n</data>", target);
  EXPECT_EQ(o.message, "");
  // The record is emptied again before its children and they count from 1, so x replaces the 7
  // that attribute a had set. z asks for part 3 of a two-field record, gets null, and its w is
  // read without a call.
  EXPECT_EQ(binding.calls, (Calls{"empty Record", "target data 1", "text '7'", "empty Record",
                                  "target data 1", "text '5'", "store data 1",
                                  "target data 2", "text 'hi'", "store data 2",
                                  "target data 3", "store data 3",
                                  "text '\n  '"}));
  EXPECT_EQ(target.component(1)->as_int(), 5);
  EXPECT_EQ(target.component(2)->as_str().str(), "hi");
}

TEST_F(XmlLoad, ChildrenOfAListAreReadIntoOnePreparedElement) {
  Value target = Value::list(Value::integer(0));
  Outcome o = load("<data>\n<c>1</c>\n<c index=\"9\">2</c>\n<c/>\n</data>", target);
  EXPECT_EQ(o.message, "");
  // The binding clears and reuses one prepared element and appends a copy of it on store. Without
  // the clear, the third item would repeat the 2, because an empty element brings no text call.
  EXPECT_EQ(binding.calls, (Calls{"empty List", "target data 1", "text '1'", "store data 1",
                                  "target data 2", "text '2'", "store data 2 index 9",
                                  "target data 3", "store data 3", "text '\n'"}));
  ASSERT_EQ(target.as_list().items.size(), 3u);
  EXPECT_EQ(target.as_list().items[1].as_int(), 2);
  EXPECT_EQ(target.as_list().items[2].as_int(), 0);  // an empty element leaves the prepared value
}

TEST_F(XmlLoad, AConversionErrorOfAnAttributeGivesWayToTheContent) {
  Value target = Value::record({Value::integer(0)});
  Outcome o = load("<data a='x'><f>5</f></data>", target);
  EXPECT_EQ(o.message, "");
  EXPECT_EQ(target.component(1)->as_int(), 5);

  // With no content to take its place, the attribute's error stays.
  o = load("<data a='x'/>", target);
  EXPECT_EQ(o.number, 983);
  EXPECT_EQ(o.message, "Integer value expected here");

  // Only an error the element's own attributes recorded gives way.
  Value list = Value::list(Value::record({Value::integer(0)}));
  o = load("<data>\n<r a='x'/>\n<r a='y'><f>5</f></r>\n</data>", list);
  EXPECT_EQ(o.number, 983);
  EXPECT_EQ(o.line, 2);
}

TEST_F(XmlLoad, ChildrenWithoutAPartAreReadAndDropped) {
  Value target = Value::record({Value::integer(0)});
  Outcome o = load("<data><f>5</f><g><h>6</h></g></data>", target);
  EXPECT_EQ(o.message, "");
  EXPECT_EQ(binding.calls, (Calls{"empty Record", "empty Record", "target data 1", "text '5'", "store data 1",
                                  "target data 2", "store data 2", "text ''"}));

  Value number = Value::integer(3);
  o = load("<data>1<x>2</x></data>", number);
  EXPECT_EQ(o.number, 983);
  EXPECT_EQ(o.message, "Integer value expected here, instead of element tags");
  EXPECT_EQ(o.line, 1);
  // "<data>" fills columns 1 to 6 and the text "1" column 7.
  EXPECT_EQ(o.position, 8);  // after the child's "<"
}

TEST_F(XmlLoad, ATargetThatCannotBeFilledReadsNothing) {
  Value target = Value::integer(4);
  Outcome o;
  std::string path = files.write("<a>1</a>");
  // XMLREAD is called directly because load takes the kind code from the target and always passes
  // a binding.
  rt::XMLREAD(path, o.number, o.line, o.position, o.message, XML_MESSAGE_BUFFER, &target, 13, &binding, nullptr, 0);
  rt::XMLREAD(path, o.number, o.line, o.position, o.message, XML_MESSAGE_BUFFER, &target, 6, &binding, nullptr, 0);
  rt::XMLREAD(path, o.number, o.line, o.position, o.message, XML_MESSAGE_BUFFER, &target, 3, nullptr, nullptr, 0);
  EXPECT_EQ(o.number, 0);
  EXPECT_TRUE(binding.calls.empty());
  EXPECT_EQ(target.as_int(), 4);
}

TEST_F(XmlLoad, TheTargetHoldsWhatWasReadAroundAnError) {
  Value target = Value::list(Value::integer(0));
  // The wrong end tag still closes the second c, so its value is stored and the third c is read as
  // usual.
  Outcome o = load("<data><c>1</c><c>2</b><c>3</c></data>", target);
  EXPECT_EQ(o.message, "Start tag \"c\" and end tag \"b\" are different");
  ASSERT_EQ(target.as_list().items.size(), 3u);
  EXPECT_EQ(target.as_list().items[2].as_int(), 3);
}

}  // namespace
