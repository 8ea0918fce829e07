#include "commands/recipe_files.h"

#include "console/convert.h"
#include "store/catalogue_lookup.h"
#include "store/ingredients.h"
#include "store/snapshot.h"

namespace kitchora {

RecipeFiles::RecipeFiles(FileSystem& folder) : copy_(takeSnapshot(folder)) {
  files_ = std::make_unique<DataFiles>(*copy_);
  files_->openDataFiles();
}

std::string trimField(std::string_view field) {
  std::size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
  return std::string(field.substr(0, end));
}

RecipeOnFile readRecipeOnFile(DataFiles& files, int n) {
  RecipeOnFile out;
  out.number = n;
  files.readRecord(kRecipeChannel, n);
  // Copied: the class lookups below reuse other channels, not this one, but
  // the image is the screens' and may be read again by the caller.
  const RecordImage header = files.image(kRecipeChannel);
  interchange::StoreRecipe& r = out.recipe;
  r.name = trimField(header.get(RecipeRecord::name));
  out.classCode = textToNumber(header.get(RecipeRecord::classCode));
  out.subClassCode = textToNumber(header.get(RecipeRecord::subClassCode));
  r.className = trimField(nameForCode(files, CatalogueKind::classes, out.classCode));
  r.subClassName = trimField(nameForCode(files, CatalogueKind::subClasses, out.subClassCode));
  r.servings = roundHalfAway(textToNumber(header.get(RecipeRecord::servings)));
  for (int line = 1; line <= kInstructionLines; ++line) {
    r.instructions[static_cast<std::size_t>(line - 1)] =
        trimField(header.get(RecipeRecord::instruction(line)));
  }
  files.readRecord(kIngredientChannel, n);
  unpackIngredients(files.image(kIngredientChannel), r.qty, r.meas, r.ingredient);
  for (std::size_t k = 0; k < r.qty.size(); ++k) {
    // A quantity of blanks is not an empty one: the screens show its line.
    const bool blank = !r.qty[k].empty();
    r.qty[k] = trimField(r.qty[k]);
    if (blank && r.qty[k].empty()) r.qty[k] = " ";
    r.meas[k] = trimField(r.meas[k]);
    r.ingredient[k] = trimField(r.ingredient[k]);
  }
  return out;
}

}  // namespace kitchora
