// MealMaster text as any file may hold it, decoded as an import decodes it.
// Besides not crashing: every recipe read has a name; and what the writer
// writes of them reads back as the same recipes (blank runs inside an
// ingredient text aside, which the continuation lines close up).
#include <string>

#include "fuzz_support.h"
#include "interchange/mealmaster.h"
#include "interchange/text_encoding.h"

using namespace kitchora;
using namespace kitchora::interchange;

namespace {

std::string closedUp(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = decodeText(fuzz::bytesOf(data, size));
  const ReadResult read = readMealMaster(text);
  for (const PlainRecipe& recipe : read.recipes) FUZZ_CHECK(!recipe.name.empty(), "a recipe without a name");
  FUZZ_CHECK(!read.recipes.empty() || !read.problems.empty(), "nothing read and no word why");

  if (read.recipes.empty()) return 0;
  const ReadResult back = readMealMaster(writeMealMaster(read.recipes));
  FUZZ_CHECK(back.problems.empty(), "the written text reads with a problem");
  FUZZ_CHECK(back.recipes.size() == read.recipes.size(), "the written text holds other recipes");
  for (std::size_t k = 0; k < read.recipes.size(); ++k) {
    const PlainRecipe& a = read.recipes[k];
    const PlainRecipe& b = back.recipes[k];
    FUZZ_CHECK(a.name == b.name, "a name reads back otherwise");
    FUZZ_CHECK(a.yield == b.yield, "a yield reads back otherwise");
    FUZZ_CHECK(a.instructions == b.instructions, "instructions read back otherwise");
    FUZZ_CHECK(a.ingredients.size() == b.ingredients.size(), "ingredient lines read back otherwise");
    for (std::size_t i = 0; i < a.ingredients.size(); ++i) {
      const IngredientLine& x = a.ingredients[i];
      const IngredientLine& y = b.ingredients[i];
      FUZZ_CHECK(x.heading == y.heading && x.quantity == y.quantity && x.measure == y.measure &&
                     closedUp(x.ingredient) == closedUp(y.ingredient),
                 "an ingredient line reads back otherwise");
    }
  }
  return 0;
}
