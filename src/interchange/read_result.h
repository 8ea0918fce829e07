#pragma once
// What a reader gives: the recipes it could read, and one line for each thing
// it could not ("line 12: ..."), in the order met.
#include <string>
#include <vector>

#include "interchange/recipe.h"

namespace kitchora::interchange {

struct ReadResult {
  std::vector<PlainRecipe> recipes;
  std::vector<std::string> problems;
};

}  // namespace kitchora::interchange
