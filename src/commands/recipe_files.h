#pragma once
// What the commands read from the store: a consistent copy of the data files
// (they take no lock), opened as a menu visit opens them, and recipes read
// whole from it the way the screens read them.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "interchange/recipe.h"
#include "store/data_files.h"
#include "store/memory_file_system.h"

namespace kitchora {

class FileSystem;

// One stored recipe with its number and codes.
struct RecipeOnFile {
  int number = 0;
  float classCode = 0;
  float subClassCode = 0;
  interchange::StoreRecipe recipe;  // names found by code, as the screens find them
};

class RecipeFiles {
 public:
  // Copies the data files of `folder` (store/snapshot.h); writes nothing there.
  explicit RecipeFiles(FileSystem& folder);

  DataFiles& files() { return *files_; }
  int recipeCount() const { return files_->recipeCount; }

  // Recipe n (1 to recipeCount): its header and ingredient lines, and the
  // class and sub-class names for its codes. Trailing blanks are removed.
  RecipeOnFile read(int n);

  // The name of the first class (or sub-class) carrying `code`, trailing
  // blanks removed; "" when none does.
  std::string className(float code) const;
  std::string subClassName(float code) const;

 private:
  std::unique_ptr<MemoryFileSystem> copy_;
  std::unique_ptr<DataFiles> files_;
  // Code to name, the first record in record order winning; read once, as a
  // list of hundreds of recipes would otherwise read the class files anew
  // for each.
  std::map<float, std::string> classNames_, subClassNames_;
};

// Trailing blanks and NUL bytes removed, as fields are shown to a script.
std::string trimField(std::string_view field);

}  // namespace kitchora
