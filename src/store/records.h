#pragma once
// The record layouts of the five data files, byte for byte (doc/records.md).
// Every field is fixed-width CP437 text: left-justified, blank-filled, cut at
// its width, and never trimmed when read.
#include <string>
#include <string_view>

namespace kitchora {

struct Field {
  int offset;
  int width;
};

// Files are read and written in 128-byte blocks; a file's length is always a
// whole number of blocks, the bytes behind the last record zero.
inline constexpr int kBlockSize = 128;

// Counts of recipes, classes and sub-classes go no higher than this.
inline constexpr int kMaxEntries = 999;

// Ingredient slots: 1 to 10 the left column of the form, 11 to 20 the right.
inline constexpr int kSlots = 20;
inline constexpr int kSlotsPerColumn = 10;
inline constexpr int kInstructionLines = 5;
inline constexpr char kSlotTerminator = '~';

// RECIPE.DAT, channel 1: record n is recipe n.
struct RecipeRecord {
  static constexpr int length = 417;
  static constexpr Field name{0, 31};
  static constexpr Field classCode{31, 4};
  static constexpr Field subClassCode{35, 4};
  static constexpr Field servings{39, 3};
  // Instruction line n, 1 to 5.
  static constexpr Field instruction(int n) { return {42 + 75 * (n - 1), 75}; }
};

// RECIPE.CNT, channel 2: record 1 holds the three counts. Bytes 9 to 11 are
// no field; they are written back as read.
struct CountsRecord {
  static constexpr int length = 12;
  static constexpr Field recipeCount{0, 3};
  static constexpr Field classCount{3, 3};
  static constexpr Field subClassCount{6, 3};
};

// CLASS.DAT (channel 3) and SCLASS.DAT (channel 4): record n is the n-th entry.
struct ClassRecord {
  static constexpr int length = 14;
  static constexpr Field code{0, 4};  // as typed, at most 3 characters
  static constexpr Field name{4, 10};
};

// RECIP1.DAT, channel 5: record n holds the ingredient lines of recipe n.
struct IngredientRecord {
  static constexpr int length = 600;
  static constexpr Field packedQty{0, 120};    // slots 1 to 20
  static constexpr Field packedMeas{120, 120};  // slots 1 to 20
  static constexpr Field packedIngrA{240, 180};  // slots 1 to 10
  static constexpr Field packedIngrB{420, 180};  // slots 11 to 20
};

// Channel numbers of the data files, and their names and record lengths.
enum Channel : int {
  kRecipeChannel = 1,
  kCountsChannel = 2,
  kClassChannel = 3,
  kSubClassChannel = 4,
  kIngredientChannel = 5,
};
inline constexpr int kDataChannels = 5;

struct DataFileSpec {
  std::string_view name;
  int recordLength;
};
// Indexed by channel - 1.
inline constexpr DataFileSpec kDataFiles[kDataChannels] = {
    {"RECIPE.DAT", RecipeRecord::length},   {"RECIPE.CNT", CountsRecord::length},
    {"CLASS.DAT", ClassRecord::length},     {"SCLASS.DAT", ClassRecord::length},
    {"RECIP1.DAT", IngredientRecord::length},
};

// The text stored for a count: numberToText below 100 (" 7" is " 7 " in the
// field); from 100 to 999 the three digits alone, which read back the same.
std::string countText(int count);

}  // namespace kitchora
