#pragma once
// The store the lists by class are tried on: classes 1 to 3, sub-classes 1
// and 2, and four recipes of classes 3, 1, 3 and 2.
#include <string>
#include <utility>

#include "support/headless.h"

namespace kitchora::testkit {

struct ListsRig : DialogueRig {
  ListsRig() {
    addCatalogue(CatalogueKind::classes, {{"1", "Soups"}, {"2", "Desserts"}, {"3", "Breads"}});
    addCatalogue(CatalogueKind::subClasses, {{"1", "Quick"}, {"2", "Festive"}});
  }

  static Recipe recipe(std::string name, float classCode, float subClassCode) {
    Recipe r;
    r.name = std::move(name);
    r.classCode = classCode;
    r.subClassCode = subClassCode;
    return r;
  }

  void addFourRecipes() {
    addRecipe(recipe("Rye Loaf", 3, 1));
    addRecipe(recipe("Leek Soup", 1, 2));
    addRecipe(recipe("Oat Rolls", 3, 2));
    addRecipe(recipe("Plum Tart", 2, 1));
  }

  // `n` recipes of one class and sub-class, named "Recipe 1" on.
  void addRecipes(int n, float classCode, float subClassCode) {
    for (int i = 1; i <= n; ++i) {
      addRecipe(recipe("Recipe " + std::to_string(files.recipeCount + 1), classCode, subClassCode));
    }
  }

  // A name as stored: cut or blank-filled to the field's width.
  static std::string field(std::string text, int width) {
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
  }
};

}  // namespace kitchora::testkit
