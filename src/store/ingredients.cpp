#include "store/ingredients.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

namespace {

// The terminators of a packed text in turn, found a word at a time: a scan
// byte by byte missed its guess at the end of every slot, and the slots of
// every recipe of a detail list came to more than its printing.
class Terminators {
 public:
  explicit Terminators(std::string_view packed)
      : scan_(packed.data()), end_(packed.data() + packed.size()) {}

  // The next terminator, or nullptr when there is none.
  const char* next() {
    for (;;) {
      if (marks_ != 0) {
        const char* found = base_ + std::countr_zero(marks_) / 8;
        marks_ &= marks_ - 1;
        return found;
      }
      if (scan_ == end_) return nullptr;
      if constexpr (std::endian::native == std::endian::little) {
        if (end_ - scan_ >= 8) {
          constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
          std::uint64_t w;
          std::memcpy(&w, scan_, 8);
          const std::uint64_t x = w ^ (0x0101010101010101ull * static_cast<unsigned char>(kSlotTerminator));
          // The top bit of each byte that was a terminator, and of no other.
          marks_ = ~(((x & low7) + low7) | x | low7);
          base_ = scan_;
          scan_ += 8;
          continue;
        }
      }
      const char* at = scan_++;
      if (*at == kSlotTerminator) return at;
    }
  }

 private:
  const char* scan_;
  const char* const end_;
  const char* base_ = nullptr;
  std::uint64_t marks_ = 0;  // terminators found in the word at base_, not yet taken
};

}  // namespace

void unpackList(std::string_view packed, std::span<std::string> slots) {
  // Each slot's text is assigned where it lies in the field: no copy of the
  // field, no temporary per slot (a detail list unpacks every slot of every
  // recipe). Terminators are never zero bytes, so those at the field's end
  // only matter to a slot whose terminator is missing.
  const char* at = packed.data();
  const char* const end = at + packed.size();
  Terminators terminators(packed);
  std::size_t k = 0;
  for (; k < slots.size(); ++k) {
    const char* stop = terminators.next();
    if (stop == nullptr) break;
    // Cleared and appended to: the slot keeps the room it had, and the
    // text, which is never the slot's own, needs no check for overlap.
    slots[k].clear();
    if (stop != at) slots[k].append(at, static_cast<std::size_t>(stop - at));
    at = stop + 1;
  }
  if (k == slots.size()) return;
  // The terminator was cut off at the field's width: this slot takes what is
  // left but the zero bytes at the end (a record, or a part of one, never
  // written), and no later slot repeats it.
  const char* last = end;
  while (last != at && last[-1] == '\0') --last;
  slots[k].assign(at, static_cast<std::size_t>(last - at));
  for (++k; k < slots.size(); ++k) slots[k].clear();
}

std::size_t filledSlots(std::string_view packed) {
  const char* at = packed.data();
  const char* const end = at + packed.size();
  Terminators terminators(packed);
  for (std::size_t k = 0; k < static_cast<std::size_t>(kSlots); ++k) {
    const char* stop = terminators.next();
    if (stop == nullptr) {
      // The last slot, its terminator cut off: text unless only NULs are left.
      while (at != end && *at == '\0') ++at;
      return at != end ? k + 1 : k;
    }
    if (stop == at) return k;
    at = stop + 1;
  }
  return static_cast<std::size_t>(kSlots);
}

std::string_view packedSlots(std::string_view packed, std::size_t count) {
  Terminators terminators(packed);
  for (std::size_t k = 0; k < count; ++k) {
    const char* stop = terminators.next();
    if (stop == nullptr) return packed;
    if (k + 1 == count) return packed.substr(0, static_cast<std::size_t>(stop - packed.data()) + 1);
  }
  return packed.substr(0, 0);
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
