// Key streams into the whole program: the main menu and every dialogue on
// the headless console over a store in memory. The first byte picks the
// store: empty; a few classes and recipes; the same with the recipe count at
// 998 (the records past the third not on file, so they read as zeros); or
// with both class counts at 998 and their files full. The rest are the keys,
// one a byte; a zero byte and the byte after it are one extended key. The
// run ends at X on the menu or when the keys run out. After it the files are
// whole blocks, no count went down, a count the run raised has its records
// on file, and a fresh opening of the store reads the counts the program
// holds.
#include <string>

#include "shell/main_menu.h"
#include "support/headless.h"
#include "fuzz_support.h"

using namespace kitchora;

namespace {

// A longer stream reaches nothing new, and every input stays quick.
constexpr std::size_t kMaxKeys = 4096;
constexpr int kNearlyFull = kMaxEntries - 1;

void addSmallStore(testkit::DialogueRig& rig) {
  rig.addCatalogue(CatalogueKind::classes, {{"1", "Soups"}, {"2", "Breads"}, {"3", "Desserts"}});
  rig.addCatalogue(CatalogueKind::subClasses, {{"1", "Quick"}, {"2", "Festive"}});
  rig.addRecipe({.name = "Onion Soup", .classCode = 1, .subClassCode = 1, .servings = 4,
                 .qty = {"2", "1", "4"}, .meas = {"lb", "tbsp", "cups"},
                 .ingredient = {"onions", "butter", "beef stock"},
                 .instructions = {"Slice the onions thin.", "Brown them in the butter."}});
  rig.addRecipe({.name = "Soda Bread", .classCode = 2, .subClassCode = 2, .servings = 8,
                 .qty = {"4", "1", "1 1/2"}, .meas = {"cups", "tsp", "cups"},
                 .ingredient = {"flour", "soda", "buttermilk"},
                 .instructions = {"Mix, shape and bake for 40 minutes."}});
  rig.addRecipe({.name = "Plum Cake", .classCode = 3, .subClassCode = 2, .servings = 12,
                 .qty = {"1"}, .meas = {"lb"}, .ingredient = {"plums"}, .instructions = {}});
}

void setNearlyFull(testkit::DialogueRig& rig, Field count) {
  rig.files.image(kCountsChannel).set(count, countText(kNearlyFull));
  rig.files.writeRecord(kCountsChannel, 1);
}

// A copy of an entry as the last record on file; the ones between are zeros.
void fillCatalogue(testkit::DialogueRig& rig, int channel, int copyOf) {
  rig.files.readRecord(channel, copyOf);
  rig.files.writeRecord(channel, kNearlyFull);
}

void prepareStore(testkit::DialogueRig& rig, int kind) {
  if (kind == 0) return;
  addSmallStore(rig);
  if (kind == 2) {
    setNearlyFull(rig, CountsRecord::recipeCount);
  } else if (kind == 3) {
    fillCatalogue(rig, kClassChannel, 1);
    fillCatalogue(rig, kSubClassChannel, 2);
    setNearlyFull(rig, CountsRecord::classCount);
    setNearlyFull(rig, CountsRecord::subClassCount);
  }
}

struct Counts {
  int recipes, classes, subClasses;
};

// The counts as a fresh opening reads them, from a copy of the folder.
Counts countsOnFile(MemoryFileSystem& fs) {
  MemoryFileSystem copy;
  for (const std::string& name : fs.listNames()) copy.setContents(name, fs.contents(name));
  DataFiles files(copy);
  files.openDataFiles();
  return {files.recipeCount, files.classCount, files.subClassCount};
}

void checkStore(testkit::DialogueRig& rig, const Counts& before) {
  MemoryFileSystem& fs = rig.fs;
  for (const DataFileSpec& spec : kDataFiles)
    FUZZ_CHECK(fs.contents(std::string(spec.name)).size() % kBlockSize == 0,
               "a data file is not whole blocks");

  const Counts after = countsOnFile(fs);
  FUZZ_CHECK(after.recipes == rig.files.recipeCount && after.classes == rig.files.classCount &&
                 after.subClasses == rig.files.subClassCount,
             "the counts on file are not those the program holds");
  FUZZ_CHECK(after.recipes >= before.recipes && after.classes >= before.classes &&
                 after.subClasses >= before.subClasses,
             "a count went down");

  auto holds = [&](int channel, int count, int countBefore) {
    const DataFileSpec& spec = kDataFiles[channel - 1];
    return count == countBefore ||
           fs.contents(std::string(spec.name)).size() >=
               static_cast<std::size_t>(count) * static_cast<std::size_t>(spec.recordLength);
  };
  FUZZ_CHECK(holds(kRecipeChannel, after.recipes, before.recipes) &&
                 holds(kIngredientChannel, after.recipes, before.recipes),
             "a saved recipe is not on file");
  FUZZ_CHECK(holds(kClassChannel, after.classes, before.classes) &&
                 holds(kSubClassChannel, after.subClasses, before.subClasses),
             "a saved class is not on file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  testkit::DialogueRig rig;
  prepareStore(rig, data[0] % 4);
  const Counts before = countsOnFile(rig.fs);

  std::size_t pushed = 0;
  for (std::size_t i = 1; i < size && pushed < kMaxKeys; ++i, ++pushed) {
    if (data[i] == 0 && i + 1 < size) {
      rig.keys.press(key::extended(data[++i]));
    } else {
      rig.keys.press(std::string(1, static_cast<char>(data[i])));
    }
  }

  try {
    mainMenu(rig.ctx);
  } catch (const ScriptExhausted&) {
    // The keys ran out inside a dialogue: as good an end as X.
  }
  checkStore(rig, before);
  return 0;
}
