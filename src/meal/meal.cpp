#include "meal/meal.h"

#include <optional>
#include <string>

#include "console/ask_line.h"
#include "console/convert.h"
#include "console/frames.h"
#include "meal/quantity.h"
#include "shell/context.h"
#include "store/catalogue_lookup.h"
#include "store/ingredients.h"

namespace kitchora {

namespace {

struct MealChoice {
  int recipeNo;    // the record read
  float number;    // the answer itself, shown on the Number line
};

// Asks until a stored recipe is named; nothing for "0" or Escape. The
// chosen RecipeRecord is left in the channel 1 image.
std::optional<MealChoice> askMealRecipe(Context& ctx) {
  Console& con = ctx.con;
  for (;;) {
    drawWideBox(con);
    con.locate(10, 10);
    std::optional<std::string> answer = askText(con, "Enter the Recipe # (0 to end) - ", true);
    if (!answer || *answer == "0") return std::nullopt;
    float number = textToNumber(*answer);
    int recipeNo = roundHalfAway(number);
    if (recipeNo >= 1 && recipeNo <= ctx.files.recipeCount) {
      ctx.files.readRecord(kRecipeChannel, recipeNo);
      return MealChoice{recipeNo, number};
    }
    con.locate(11, 10);
    con.printText("NO SUCH RECIPE - TRY AGAIN");
    // Shown until the box is redrawn, which is at once.
    con.present();
    con.beep();
  }
}

// Stored servings above 1 scale to the servings wanted; anything else (1, 0,
// blank, a fraction, a negative number) multiplies by the servings wanted.
float scaleFactor(float stored, float wanted) { return stored > 1 ? wanted / stored : wanted; }

void printIngredient(Printer& printer, const std::string& qty, const std::string& meas,
                     const std::string& ingredient, float factor) {
  if (std::optional<float> value = readQuantity(qty)) {
    float scaled = *value * factor;
    printer.printUsing("###.##", textToNumber(numberToText(scaled)));
  } else {
    // "pinch" stays "pinch": printing 0.00 would tell the cook to leave it out.
    printer.printText(quantityAsTyped(qty), Ending::none);
  }
  printer.tabTo(10);
  printer.printText(meas, Ending::none);
  printer.tabTo(20);
  printer.printText(ingredient);
}

void printMeal(Context& ctx, const MealChoice& choice, float wanted) {
  const RecordImage& recipe = ctx.files.image(kRecipeChannel);
  const RecipeLists& lists = ctx.lists;
  std::string className = nameForCode(ctx.files, CatalogueKind::classes,
                                      textToNumber(recipe.get(RecipeRecord::classCode)));
  std::string subClassName = nameForCode(ctx.files, CatalogueKind::subClasses,
                                         textToNumber(recipe.get(RecipeRecord::subClassCode)));

  Printer& printer = ctx.con.printer();
  printer.printText("\fNumber: ", Ending::none);
  printer.printNumber(choice.number, Ending::none);
  printer.printText(" Name: " + recipe.get(RecipeRecord::name));
  printer.printText("Class: " + className + "  Sub-Class: " + subClassName);
  printer.printText("\nFor ", Ending::none);
  printer.printNumber(wanted, Ending::none);
  printer.printText(" Servings");

  float factor = scaleFactor(textToNumber(recipe.get(RecipeRecord::servings)), wanted);

  printer.printText("\nQTY", Ending::none);
  printer.tabTo(10);
  printer.printText("MEAS", Ending::none);
  printer.tabTo(20);
  printer.printText("INGREDIENTS");
  printer.printText("\n");
  for (std::size_t k = 0; k < lists.storedQty.size(); ++k) {
    if (lists.storedQty[k].empty()) break;
    printIngredient(printer, lists.storedQty[k], lists.storedMeas[k], lists.storedIngredient[k],
                    factor);
  }
  printer.printText("\n");
  for (int line = 1; line <= kInstructionLines; ++line) {
    printer.printText(recipe.get(RecipeRecord::instruction(line)));
  }
  printer.endJob();
}

}  // namespace

void calculateMeal(Context& ctx) {
  Console& con = ctx.con;
  std::optional<MealChoice> choice = askMealRecipe(ctx);
  if (!choice) return;

  con.locate(11, 10);
  std::optional<float> wanted = askNumber(con, "How many servings would you like - ", true);
  if (!wanted) return;

  ctx.files.readRecord(kIngredientChannel, choice->recipeNo);
  RecipeLists& lists = ctx.lists;
  unpackIngredients(ctx.files.image(kIngredientChannel), lists.storedQty, lists.storedMeas,
                    lists.storedIngredient);

  con.locate(14, 1);
  con.printText("Make sure that the printer is on - Hit any Key when ready  ");
  con.waitKey();

  drawNarrowBox(con);
  con.locate(10, 20);
  con.printText("Calculations will be Printed");
  con.present();
  printMeal(ctx, *choice, *wanted);
}

}  // namespace kitchora
