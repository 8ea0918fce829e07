#pragma once
// The twenty ingredient lines in memory, and their packing into the four text
// fields of an IngredientRecord: each slot's text followed by "~".
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "store/records.h"

namespace kitchora {

class RecordImage;

using Slots = std::array<std::string, kSlots>;

// The slot texts, each followed by the terminator (the last one too).
std::string packList(std::span<const std::string> slots);

// Fills `slots` from a packed text. A slot without a terminator takes the rest
// of the text and every later slot is empty; trailing NUL bytes are no text,
// so a field of a record never written gives all-empty slots.
void unpackList(std::string_view packed, std::span<std::string> slots);

// How many slots from the first hold text, as unpackList would fill them:
// an ingredient list ends at its first empty quantity.
std::size_t filledSlots(std::string_view packed);

// The part of a packed text that holds its first `count` slots, terminators
// included (the whole text when it has fewer terminators). A text that holds
// no blank, NUL or terminator is in one of those slots exactly when it is in
// this part, which a search can read without unpacking.
std::string_view packedSlots(std::string_view packed, std::size_t count);

// Would the packed list still fit a field of `width`?
bool fitsPacked(std::span<const std::string> slots, int width);

void packIngredients(const Slots& qty, const Slots& meas, const Slots& ingredient,
                     RecordImage& image);
void unpackIngredients(const RecordImage& image, Slots& qty, Slots& meas, Slots& ingredient);

}  // namespace kitchora
