#include "store/ingredients.h"

#include "store/data_files.h"

namespace kitchora {

std::string packList(std::span<const std::string> slots) {
  std::string packed;
  for (const std::string& text : slots) {
    packed += text;
    packed += kSlotTerminator;
  }
  return packed;
}

void unpackList(std::string_view packed, std::span<std::string> slots) {
  // Zero bytes at the end are a record (or a part of one) never written.
  std::size_t used = packed.find_last_not_of('\0');
  packed = packed.substr(0, used == std::string_view::npos ? 0 : used + 1);
  for (std::string& slot : slots) {
    std::size_t stop = packed.find(kSlotTerminator);
    if (stop == std::string_view::npos) {
      // The terminator was cut off at the field's width: this slot takes what
      // is left, and no later slot repeats it.
      slot.assign(packed);
      packed = {};
    } else {
      slot.assign(packed.substr(0, stop));
      packed.remove_prefix(stop + 1);
    }
  }
}

bool fitsPacked(std::span<const std::string> slots, int width) {
  std::size_t length = 0;
  for (const std::string& text : slots) length += text.size() + 1;
  return width >= 0 && length <= static_cast<std::size_t>(width);
}

void packIngredients(const Slots& qty, const Slots& meas, const Slots& ingredient,
                     RecordImage& image) {
  std::span<const std::string> all(ingredient);
  image.set(IngredientRecord::packedQty, packList(qty));
  image.set(IngredientRecord::packedMeas, packList(meas));
  image.set(IngredientRecord::packedIngrA, packList(all.first(kSlotsPerColumn)));
  image.set(IngredientRecord::packedIngrB, packList(all.subspan(kSlotsPerColumn)));
}

void unpackIngredients(const RecordImage& image, Slots& qty, Slots& meas, Slots& ingredient) {
  std::span<std::string> all(ingredient);
  unpackList(image.view(IngredientRecord::packedQty), qty);
  unpackList(image.view(IngredientRecord::packedMeas), meas);
  unpackList(image.view(IngredientRecord::packedIngrA), all.first(kSlotsPerColumn));
  unpackList(image.view(IngredientRecord::packedIngrB), all.subspan(kSlotsPerColumn));
}

}  // namespace kitchora
