// JSON-LD or a saved page, as bytes. Besides not crashing (deep nesting,
// bad UTF-8, odd shapes): every recipe read has a name; and writing what was
// read and reading it again settles after one turn.
#include <string>

#include "fuzz_support.h"
#include "interchange/ingredient_text.h"
#include "interchange/schema_org.h"

using namespace kitchora;
using namespace kitchora::interchange;

namespace {

bool same(const PlainRecipe& a, const PlainRecipe& b) {
  if (a.name != b.name || a.categories != b.categories || a.yield != b.yield ||
      a.instructions != b.instructions || a.ingredients.size() != b.ingredients.size())
    return false;
  for (std::size_t k = 0; k < a.ingredients.size(); ++k) {
    if (joinIngredient(a.ingredients[k]) != joinIngredient(b.ingredients[k])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ReadResult read = readSchemaOrg(fuzz::bytesOf(data, size));
  for (const PlainRecipe& recipe : read.recipes) FUZZ_CHECK(!recipe.name.empty(), "a recipe without a name");
  FUZZ_CHECK(!read.recipes.empty() || !read.problems.empty(), "nothing read and no word why");

  const ReadResult once = readSchemaOrg(writeSchemaOrg(read.recipes));
  FUZZ_CHECK(once.recipes.size() == read.recipes.size() || read.recipes.empty(),
             "the written JSON holds other recipes");
  const ReadResult twice = readSchemaOrg(writeSchemaOrg(once.recipes));
  FUZZ_CHECK(twice.recipes.size() == once.recipes.size(), "a second turn loses recipes");
  for (std::size_t k = 0; k < once.recipes.size(); ++k)
    FUZZ_CHECK(same(once.recipes[k], twice.recipes[k]), "a second turn changes a recipe");
  return 0;
}
