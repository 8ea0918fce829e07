#include "console/frames.h"

#include <string>

#include "console/console.h"

namespace kitchora {

namespace {

// Single-line box drawing in code page 437.
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0',
               kBottomRight = '\xD9', kHorizontal = '\xC4', kVertical = '\xB3';

std::string boxRow(char left, char fill, char right, int inside) {
  return left + std::string(static_cast<std::size_t>(inside), fill) + right;
}

// Draws a box of `inside` columns and `insideRows` rows from (row, column).
void drawBox(Console& con, int row, int column, int inside, int insideRows) {
  con.clearScreen();
  con.locate(row, column);
  con.printText(boxRow(kTopLeft, kHorizontal, kTopRight, inside));
  for (int r = 1; r <= insideRows; ++r) {
    con.locate(row + r, column);
    con.printText(boxRow(kVertical, ' ', kVertical, inside));
  }
  con.locate(row + insideRows + 1, column);
  con.printText(boxRow(kBottomLeft, kHorizontal, kBottomRight, inside));
}

constexpr std::string_view kFormHead[] = {
    " Name: ]                               [                        Number ]   [",
    " Class:]   [ ]          [ Sub-Class: ]   [ ]          [ # of Services: ]   [",
    " - - - - - - - - - - - - - - < Ingredients > - - - - - - - - - - - - - - - -",
    "  Qty      Meas        Ingredient         Qty      Meas        Ingredient",
};
constexpr std::string_view kFormGrid =
    "]      [ ]      [ ]                  [  ]      [ ]      [ ]                  [";
constexpr std::string_view kFormRule =
    " - - - - - - - - - - - - - - < Instructions > - - - - - - - - - - - - - - -";
constexpr std::string_view kFormInstruction =
    "]                                                                           [";
constexpr std::string_view kCatalogueRow = "]   [       ]          [";

}  // namespace

void drawRecipeForm(Console& con) {
  con.clearScreen();
  con.locate(2, 1);
  for (std::string_view line : kFormHead) con.printText(line);
  for (int row = 6; row <= 15; ++row) {
    con.locate(row, 1);
    con.printText(kFormGrid);
  }
  con.printText(kFormRule);
  for (int row = 17; row <= 21; ++row) {
    con.locate(row, 1);
    con.printText(kFormInstruction);
  }
}

void drawCatalogueForm(Console& con, std::string_view catalogueKind) {
  con.clearScreen();
  con.locate(2, 1);
  con.printText(" You are Entering ", Ending::none);
  con.printText(catalogueKind);
  con.printText("  #         ", Ending::none);
  con.printText(catalogueKind, Ending::none);
  con.printText("");
  for (int i = 0; i < 15; ++i) con.printText(kCatalogueRow);
}

void drawNarrowBox(Console& con) { drawBox(con, 9, 18, 50, 1); }

void drawWideBox(Console& con) { drawBox(con, 9, 8, 60, 2); }

}  // namespace kitchora
