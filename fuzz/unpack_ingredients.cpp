// The ingredient record: four packed fields of "~"-terminated slots. The
// first byte picks the mode. Even: the rest is a stored RECIP1.DAT record
// (cut or zero-filled to its length), unpacked; lists that fit pack back and
// unpack the same. Odd: the rest is the sixty slot texts (qty, meas, then
// ingredients), one a line, packed and unpacked; a column that fits comes
// back whole, one that does not keeps every slot whose terminator fits and a
// start of the slot that was cut.
#include <algorithm>
#include <span>
#include <vector>

#include "store/data_files.h"
#include "store/ingredients.h"
#include "fuzz_support.h"

using namespace kitchora;

namespace {

struct Column {
  std::span<const std::string> slots;
  Field field;
};

// The three lists as the record's four columns.
std::vector<Column> columnsOf(const Slots& qty, const Slots& meas, const Slots& ingredient) {
  std::span<const std::string> all(ingredient);
  return {{qty, IngredientRecord::packedQty},
          {meas, IngredientRecord::packedMeas},
          {all.first(kSlotsPerColumn), IngredientRecord::packedIngrA},
          {all.subspan(kSlotsPerColumn), IngredientRecord::packedIngrB}};
}

void unpackStored(std::string_view bytes) {
  RecordImage image(IngredientRecord::length);
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), IngredientRecord::length),
              image.bytes().begin());
  Slots qty, meas, ingredient;
  unpackIngredients(image, qty, meas, ingredient);

  bool fits = true;
  for (const Column& column : columnsOf(qty, meas, ingredient)) {
    std::size_t total = 0;
    for (const std::string& slot : column.slots) {
      FUZZ_CHECK(slot.find(kSlotTerminator) == std::string::npos, "a slot kept a terminator");
      total += slot.size();
    }
    FUZZ_CHECK(total <= static_cast<std::size_t>(column.field.width),
               "a column unpacked to more than its field holds");
    fits = fits && fitsPacked(column.slots, column.field.width);
  }
  if (!fits) return;

  RecordImage repacked(IngredientRecord::length);
  packIngredients(qty, meas, ingredient, repacked);
  Slots qty2, meas2, ingredient2;
  unpackIngredients(repacked, qty2, meas2, ingredient2);
  FUZZ_CHECK(qty2 == qty && meas2 == meas && ingredient2 == ingredient,
             "lists that fit do not come back from their packing");
}

void packTyped(std::string_view text) {
  std::vector<std::string> lines;
  while (lines.size() < 3 * kSlots && !text.empty()) {
    std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    // A terminator inside a slot cannot be told apart when unpacking; the
    // entry forms never let one in.
    std::replace(line.begin(), line.end(), kSlotTerminator, '-');
    lines.push_back(std::move(line));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  lines.resize(3 * kSlots);
  Slots qty, meas, ingredient;
  for (int k = 0; k < kSlots; ++k) {
    qty[k] = lines[k];
    meas[k] = lines[kSlots + k];
    ingredient[k] = lines[2 * kSlots + k];
  }

  RecordImage image(IngredientRecord::length);
  packIngredients(qty, meas, ingredient, image);
  Slots qty2, meas2, ingredient2;
  unpackIngredients(image, qty2, meas2, ingredient2);

  const std::vector<Column> before = columnsOf(qty, meas, ingredient);
  const std::vector<Column> after = columnsOf(qty2, meas2, ingredient2);
  for (std::size_t c = 0; c < before.size(); ++c) {
    const std::size_t width = static_cast<std::size_t>(before[c].field.width);
    const bool fits = fitsPacked(before[c].slots, before[c].field.width);
    std::size_t end = 0;  // just past this slot's terminator
    for (std::size_t k = 0; k < before[c].slots.size(); ++k) {
      const std::string& was = before[c].slots[k];
      const std::string& is = after[c].slots[k];
      end += was.size() + 1;
      if (fits || end <= width) {
        FUZZ_CHECK(is == was, "a slot whose terminator fits did not come back");
      } else {
        FUZZ_CHECK(was.compare(0, is.size(), is) == 0 && is.size() <= was.size(),
                   "a slot that was cut is not a start of the original");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = fuzz::bytesOf(data + 1, size - 1);
  if (data[0] % 2 == 0) unpackStored(rest);
  else packTyped(rest);
  return 0;
}
