#include "recipes/recipes.h"
#include "shell/context.h"

namespace kitchora {
void choicesByClass(Context&) {}
}  // namespace kitchora
