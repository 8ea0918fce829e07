// The keystroke field editor: its key count, Backspace, and early return.
#include "console/field.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace kitchora {
namespace {

class FieldTest : public ::testing::Test, public testkit::ConsoleRig {
 protected:
  void SetUp() override { con.locate(3, 9); }
};

TEST_F(FieldTest, EnterFirstGivesAnEmptyFieldAndTouchesNothing) {
  con.printText("xyz", Ending::none);
  con.locate(3, 9);
  keys.type("\r");
  EXPECT_EQ(readField(con, 3).text, "");
  EXPECT_EQ(text(3, 9, 3), "xyz");
  EXPECT_EQ(cursorColumn(), 9);
}

TEST_F(FieldTest, AFullFieldReturnsWithoutEnter) {
  keys.type("123N");
  EXPECT_EQ(readField(con, 3).text, "123");
  EXPECT_EQ(keys.pending(), 1u);  // the next field's input starts at once
  EXPECT_EQ(text(3, 9, 3), "123");
  EXPECT_EQ(cursorColumn(), 12);
}

TEST_F(FieldTest, BackspaceTakesBackAKeyAndItsCell) {
  keys.type("12\b34");
  EXPECT_EQ(readField(con, 3).text, "134");
  EXPECT_EQ(text(3, 9, 4), "134 ");
  EXPECT_EQ(keys.pending(), 0u);
}

TEST_F(FieldTest, BackspaceWithNothingTypedDoesNothing) {
  keys.type("\b\ba\b\b\bb\r");
  EXPECT_EQ(readField(con, 3).text, "b");
  EXPECT_EQ(text(3, 8, 3), " b ");
  EXPECT_EQ(cursorColumn(), 10);
}

TEST_F(FieldTest, AnExtendedKeyCountsOnceAndBackspaceTakesItsScanCode) {
  keys.press(key::function(1));
  keys.type("\b\r");
  EXPECT_EQ(readField(con, 3).text, std::string(1, '\0'));

  keys.press(key::function(1));
  keys.type("ab");
  EXPECT_EQ(readField(con, 3).text, std::string("\0;ab", 4));
}

TEST_F(FieldTest, ControlKeysAreEchoedWithTheirEffect) {
  keys.type("\a\r");
  EXPECT_EQ(readField(con, 6).text, "\a");
  EXPECT_EQ(con.beepCount(), 1);
}

TEST_F(FieldTest, TypingOverALongerTextLeavesItsTail) {
  con.printText("Dessert", Ending::none);
  con.locate(3, 9);
  keys.type("Pie\r");
  EXPECT_EQ(readField(con, 31).text, "Pie");
  EXPECT_EQ(text(3, 9, 7), "Piesert");
}

TEST_F(FieldTest, RefusedKeysBeepAndAreNotCounted) {
  keys.type("1~2~3");
  FieldResult r = readField(con, 3, {.refusedKeys = "~"});
  EXPECT_EQ(r.text, "123");
  EXPECT_EQ(con.beepCount(), 2);
  EXPECT_EQ(text(3, 9, 4), "123 ");
}

TEST_F(FieldTest, EscapeCancelsOnlyWhereAsked) {
  keys.type("1\x1b");
  FieldResult r = readField(con, 3, {.escapeCancels = true});
  EXPECT_TRUE(r.cancelled);

  keys.type("1\x1b\r");
  r = readField(con, 3);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.text, "1\x1b");
}

TEST_F(FieldTest, RunningOutOfScriptEndsTheTest) {
  keys.type("12");
  EXPECT_THROW(readField(con, 3), ScriptExhausted);
}

}  // namespace
}  // namespace kitchora
