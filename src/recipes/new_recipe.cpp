#include "recipes/recipes.h"
#include "shell/context.h"

namespace kitchora {
void enterNewRecipes(Context&) {}
}  // namespace kitchora
