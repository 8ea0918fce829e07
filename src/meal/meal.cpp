#include "meal/meal.h"
#include "shell/context.h"

namespace kitchora {
void calculateMeal(Context&) {}
}  // namespace kitchora
