#include "interchange/units.h"

#include <array>
#include <string>

namespace kitchora::interchange {

namespace {

struct UnitEntry {
  std::string_view code;
  std::string_view storeWord;
  std::array<std::string_view, 8> words;  // lower case, without a trailing "."
};

// The standard MealMaster list, then the measures it has no code for.
constexpr UnitEntry kUnits[] = {
    {"x", "per sv", {"per sv", "per serving"}},
    {"sm", "small", {"small", "sm"}},
    {"md", "medium", {"medium", "med", "md"}},
    {"lg", "large", {"large", "lg", "lge"}},
    {"cn", "can", {"can", "cans", "cn", "tin", "tins"}},
    {"pk", "pkg", {"pkg", "pkgs", "package", "packages", "pk", "pack", "packet", "packets"}},
    {"pn", "pinch", {"pinch", "pinches", "pn"}},
    {"dr", "drop", {"drop", "drops", "dr"}},
    {"ds", "dash", {"dash", "dashes", "ds"}},
    {"ct", "carton", {"carton", "cartons", "ct"}},
    {"bn", "bunch", {"bunch", "bunches", "bn"}},
    {"sl", "slice", {"slice", "slices", "sl"}},
    {"ea", "each", {"each", "ea"}},
    {"t", "tsp", {"tsp", "tsps", "teaspoon", "teaspoons", "ts", "tspn"}},
    {"T", "tbsp", {"tbsp", "tbsps", "tablespoon", "tablespoons", "tbs", "tb", "tbl", "tblsp"}},
    {"fl", "fl oz", {"fl oz", "fl. oz", "floz", "fl", "fluid ounce", "fluid ounces"}},
    {"c", "cup", {"cup", "cups", "c"}},
    {"pt", "pint", {"pint", "pints", "pt", "pts"}},
    {"qt", "quart", {"quart", "quarts", "qt", "qts"}},
    {"ga", "gallon", {"gallon", "gallons", "gal", "gals", "ga"}},
    {"oz", "oz", {"oz", "ounce", "ounces", "ozs"}},
    {"lb", "lb", {"lb", "lbs", "pound", "pounds"}},
    {"ml", "ml", {"ml", "milliliter", "milliliters", "millilitre", "millilitres", "mls"}},
    {"cb", "cc", {"cc", "cubic cm", "cm3", "cb"}},
    {"cl", "cl", {"cl", "centiliter", "centiliters", "centilitre", "centilitres"}},
    {"dl", "dl", {"dl", "deciliter", "deciliters", "decilitre", "decilitres"}},
    {"l", "l", {"l", "liter", "liters", "litre", "litres", "ltr"}},
    {"mg", "mg", {"mg", "milligram", "milligrams", "milligramme", "milligrammes"}},
    {"cg", "cg", {"cg", "centigram", "centigrams"}},
    {"dg", "dg", {"dg", "decigram", "decigrams"}},
    {"g", "g", {"g", "gram", "grams", "gramme", "grammes", "gr", "grs"}},
    {"kg", "kg", {"kg", "kilogram", "kilograms", "kilo", "kilos", "kgs"}},
    {"", "clove", {"clove", "cloves"}},
    {"", "sprig", {"sprig", "sprigs"}},
    {"", "stick", {"stick", "sticks"}},
    {"", "head", {"head", "heads"}},
    {"", "piece", {"piece", "pieces", "pc", "pcs"}},
    {"", "stalk", {"stalk", "stalks"}},
};

}  // namespace

std::optional<Unit> unitOfWord(std::string_view word) {
  while (!word.empty() && word.back() == '.') word.remove_suffix(1);
  if (word == "t") return unitOfCode("t");
  if (word == "T") return unitOfCode("T");
  if (word.empty() || word.size() > 16) return std::nullopt;
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const UnitEntry& unit : kUnits) {
    for (std::string_view w : unit.words) {
      if (!w.empty() && w == lower) return Unit{unit.code, unit.storeWord};
    }
  }
  return std::nullopt;
}

std::optional<Unit> unitOfCode(std::string_view code) {
  if (code == "ts") code = "t";
  if (code == "tb") code = "T";
  for (const UnitEntry& unit : kUnits) {
    if (!unit.code.empty() && unit.code == code) return Unit{unit.code, unit.storeWord};
  }
  return std::nullopt;
}

}  // namespace kitchora::interchange
