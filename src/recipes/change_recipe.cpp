#include "recipes/recipes.h"
#include "shell/context.h"

namespace kitchora {
void changeRecipe(Context&) {}
}  // namespace kitchora
