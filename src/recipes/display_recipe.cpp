#include "recipes/recipes.h"
#include "shell/context.h"

namespace kitchora {
void displayRecipe(Context&) {}
}  // namespace kitchora
