// Golden rows of the fixed frames, and where each leaves the cursor.
#include "console/frames.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace kitchora {
namespace {

class FramesTest : public ::testing::Test, public testkit::ConsoleRig {
 protected:
  void expectBlankRows(int from, int to) {
    for (int r = from; r <= to; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  }
};

TEST_F(FramesTest, RecipeForm) {
  con.printText("old screen");
  drawRecipeForm(con);
  const char* golden[] = {
      " Name: ]                               [                        Number ]   [",
      " Class:]   [ ]          [ Sub-Class: ]   [ ]          [ # of Services: ]   [",
      " - - - - - - - - - - - - - - < Ingredients > - - - - - - - - - - - - - - - -",
      "  Qty      Meas        Ingredient         Qty      Meas        Ingredient",
  };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(row(2 + i), golden[i]);
  for (int r = 6; r <= 15; ++r)
    EXPECT_EQ(row(r), "]      [ ]      [ ]                  [  ]      [ ]      [ ]                  [");
  EXPECT_EQ(row(16), " - - - - - - - - - - - - - - < Instructions > - - - - - - - - - - - - - - -");
  for (int r = 17; r <= 21; ++r)
    EXPECT_EQ(row(r), "]" + std::string(75, ' ') + "[");
  expectBlankRows(1, 1);
  expectBlankRows(22, 25);
  EXPECT_EQ(cursorRow(), 22);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(FramesTest, RecipeFormFieldAreasLieBetweenTheBrackets) {
  drawRecipeForm(con);
  struct Area { int row, first, width; };
  const Area areas[] = {{2, 9, 31}, {2, 73, 3}, {3, 9, 3}, {3, 15, 10}, {3, 39, 3},
                        {3, 45, 10}, {3, 73, 3}, {6, 2, 6}, {15, 11, 6}, {6, 20, 18},
                        {10, 42, 6}, {10, 51, 6}, {10, 60, 18}, {17, 2, 75}, {21, 2, 75}};
  for (const Area& a : areas) {
    EXPECT_EQ(con.charAt(a.row, a.first - 1), ']') << a.row << "," << a.first;
    EXPECT_EQ(text(a.row, a.first, a.width), std::string(static_cast<std::size_t>(a.width), ' '));
    EXPECT_EQ(con.charAt(a.row, a.first + a.width), '[') << a.row << "," << a.first;
  }
}

TEST_F(FramesTest, CatalogueForm) {
  drawCatalogueForm(con, "SUB-CLASS");
  EXPECT_EQ(row(2), " You are Entering SUB-CLASS");
  EXPECT_EQ(row(3), "  #         SUB-CLASS");
  for (int r = 4; r <= 18; ++r) EXPECT_EQ(row(r), "]   [       ]          [");
  expectBlankRows(19, 25);
  EXPECT_EQ(cursorRow(), 19);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(FramesTest, NarrowBox) {
  drawNarrowBox(con);
  std::string pad(17, ' ');
  EXPECT_EQ(rowUtf8(9), pad + "┌" + testkit::repeat("─", 50) + "┐");
  EXPECT_EQ(rowUtf8(10), pad + "│" + std::string(50, ' ') + "│");
  EXPECT_EQ(rowUtf8(11), pad + "└" + testkit::repeat("─", 50) + "┘");
  expectBlankRows(1, 8);
  expectBlankRows(12, 25);
  EXPECT_EQ(con.charAt(10, 69), 0xB3);
  EXPECT_EQ(cursorRow(), 12);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(FramesTest, WideBox) {
  drawWideBox(con);
  std::string rule = testkit::repeat("─", 60);
  std::string pad(7, ' ');
  EXPECT_EQ(rowUtf8(9), pad + "┌" + rule + "┐");
  EXPECT_EQ(rowUtf8(10), pad + "│" + std::string(60, ' ') + "│");
  EXPECT_EQ(rowUtf8(11), pad + "│" + std::string(60, ' ') + "│");
  EXPECT_EQ(rowUtf8(12), pad + "└" + rule + "┘");
  expectBlankRows(1, 8);
  expectBlankRows(13, 25);
  EXPECT_EQ(cursorRow(), 13);
  EXPECT_EQ(cursorColumn(), 1);
}

}  // namespace
}  // namespace kitchora
