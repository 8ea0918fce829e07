#include "interchange/fit.h"
namespace kitchora::interchange {
FitResult fitRecipe(const PlainRecipe&) { return {std::nullopt, "not written yet", {}}; }
PlainRecipe plainFromStore(const StoreRecipe&) { return {}; }
}
