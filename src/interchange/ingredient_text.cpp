#include "interchange/ingredient_text.h"
namespace kitchora::interchange {
IngredientLine splitIngredient(std::string_view utf8) { return {"", "", std::string(utf8), false}; }
std::string joinIngredient(const IngredientLine& l) { return l.ingredient; }
}
