#include "interchange/mealmaster.h"
namespace kitchora::interchange {
ReadResult readMealMaster(std::string_view) { return {}; }
std::string writeMealMaster(const std::vector<PlainRecipe>&) { return {}; }
bool isMealMasterHeader(std::string_view) { return false; }
}
