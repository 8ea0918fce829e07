#pragma once
// What the commands read from the store: a consistent copy of the data files
// (they take no lock), opened as a menu visit opens them, and a recipe read
// whole from it the way the screens read it.
#include <memory>
#include <string>
#include <string_view>

#include "interchange/recipe.h"
#include "store/data_files.h"
#include "store/memory_file_system.h"

namespace kitchora {

class FileSystem;

class RecipeFiles {
 public:
  // Copies the data files of `folder` (store/snapshot.h); writes nothing there.
  explicit RecipeFiles(FileSystem& folder);

  DataFiles& files() { return *files_; }
  int recipeCount() const { return files_->recipeCount; }

 private:
  std::unique_ptr<MemoryFileSystem> copy_;
  std::unique_ptr<DataFiles> files_;
};

// One stored recipe with its number and codes.
struct RecipeOnFile {
  int number = 0;
  float classCode = 0;
  float subClassCode = 0;
  interchange::StoreRecipe recipe;  // names looked up as the screens look them up
};

// Recipe n (1 to recipeCount): its header and ingredient lines, the class and
// sub-class names found by code. Trailing blanks (and NULs) are removed.
RecipeOnFile readRecipeOnFile(DataFiles& files, int n);

// Trailing blanks and NUL bytes removed, as fields are shown to a script.
std::string trimField(std::string_view field);

}  // namespace kitchora
