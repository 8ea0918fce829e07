#pragma once
// The fixed frames: the recipe form, the class entry screen and the two boxes.
// Each clears the screen and paints in the colours current at the call.
#include <string_view>

namespace kitchora {

class Console;

// Rows 2 to 21; returns with the cursor at row 22, column 1.
void drawRecipeForm(Console& con);
// `catalogueKind` is "CLASS" or "SUB-CLASS"; cursor left at row 19, column 1.
void drawCatalogueForm(Console& con, std::string_view catalogueKind);
// Rows 9 to 11, columns 18 to 69; cursor left at row 12, column 1.
void drawNarrowBox(Console& con);
// Rows 9 to 12, columns 8 to 69; cursor left at row 13, column 1.
void drawWideBox(Console& con);

}  // namespace kitchora
