// Prompted line input: splitting into items, the redo, editing and Escape.
#include "console/ask_line.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace kitchora {
namespace {

constexpr ItemKind kText[] = {ItemKind::text};
constexpr ItemKind kNumber[] = {ItemKind::number};
constexpr ItemKind kTwoNumbers[] = {ItemKind::number, ItemKind::number};
constexpr ItemKind kTextAndNumber[] = {ItemKind::text, ItemKind::number};

struct SplitCase {
  std::string line;
  std::span<const ItemKind> kinds;
  bool accepted;
  std::string text = "";
  float number = 0;
};

TEST(SplitAnswer, SplitsOrAsksAgain) {
  const SplitCase cases[] = {
      {"Soups", kText, true, "Soups"},
      {"  Soups  ", kText, true, "Soups"},
      {"", kText, true, ""},
      {"a,b", kText, false},
      {"\"a,b\"", kText, true, "a,b"},
      {"\" x \"  ", kText, true, " x "},
      {"\"abc\" x", kText, false},
      {"\"open", kText, true, "open"},
      {"ALL", kText, true, "ALL"},
      {"", kNumber, true, "", 0},
      {"12", kNumber, true, "", 12},
      {" 1.5 ", kNumber, true, "", 1.5f},
      {"1 2", kNumber, true, "", 12},
      {"12abc", kNumber, false},
      {"six", kNumber, false},
      {"\"6\"", kNumber, false},
      {"1,", kNumber, false},
      {"1,2", kNumber, false},
  };
  for (const auto& c : cases) {
    auto items = splitAnswer(c.line, c.kinds);
    ASSERT_EQ(items.has_value(), c.accepted) << '"' << c.line << '"';
    if (!items) continue;
    EXPECT_EQ((*items)[0].text, c.text) << c.line;
    EXPECT_EQ((*items)[0].number, c.number) << c.line;
  }
}

TEST(SplitAnswer, SeveralItems) {
  auto two = splitAnswer("1, 2", kTwoNumbers);
  ASSERT_TRUE(two);
  EXPECT_EQ((*two)[1].number, 2);
  EXPECT_FALSE(splitAnswer("1", kTwoNumbers));
  EXPECT_FALSE(splitAnswer("", kTwoNumbers));
  auto mixed = splitAnswer("\"Pie, apple\",4", kTextAndNumber);
  ASSERT_TRUE(mixed);
  EXPECT_EQ((*mixed)[0].text, "Pie, apple");
  EXPECT_EQ((*mixed)[1].number, 4);
}

class AskLineTest : public ::testing::Test, public testkit::ConsoleRig {};

TEST_F(AskLineTest, PromptEchoAndEnter) {
  con.locate(10, 20);
  keys.type("03\r");
  auto answer = askText(con, "Enter the Recipe # (0 to end) - ", true);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "03");
  EXPECT_EQ(text(10, 20, 36), "Enter the Recipe # (0 to end) - ? 03");
  EXPECT_EQ(cursorRow(), 11);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(AskLineTest, AMalformedLineIsAskedAgainFromTheStart) {
  con.locate(10, 10);
  keys.type("Soups, Stews\rSoups\r");
  auto answer = askText(con, "Enter Class - ", true);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "Soups");
  EXPECT_EQ(row(10), "         Enter Class - ? Soups, Stews");
  EXPECT_EQ(row(11), "?Redo from start");
  EXPECT_EQ(row(12), "Enter Class - ? Soups");
}

TEST_F(AskLineTest, NumberItemsRedoUntilANumber) {
  keys.type("six\r6\r");
  auto n = askNumber(con, "How many servings would you like - ", true);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 6);
  EXPECT_EQ(row(2), "?Redo from start");
}

TEST_F(AskLineTest, BackspaceEditsAndExtendedKeysAreIgnored) {
  keys.type("12\b\b");
  keys.press(key::extended(75));
  keys.type("\b7\r");
  auto answer = askText(con, "", false);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "7");
  EXPECT_EQ(row(1), "7");
}

TEST_F(AskLineTest, TheLineHoldsAtMost255Characters) {
  keys.type(std::string(260, 'a') + "\r");
  auto answer = askText(con, "", false);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->size(), 255u);
  EXPECT_EQ(con.beepCount(), 5);
}

TEST_F(AskLineTest, EscapeCancelsTheQuestion) {
  con.locate(10, 10);
  keys.type("12\x1b");
  EXPECT_FALSE(askText(con, "Enter Class - ", true));
  EXPECT_EQ(cursorRow(), 11);
  EXPECT_EQ(cursorColumn(), 1);
  keys.type("\x1b");
  EXPECT_FALSE(askNumber(con, "How many - ", true));
}

}  // namespace
}  // namespace kitchora
