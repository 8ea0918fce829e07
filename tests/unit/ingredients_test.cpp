// Packing the twenty ingredient lines into the four fields of an
// IngredientRecord, and unpacking them again.
#include "store/ingredients.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "store/data_files.h"

namespace kitchora {
namespace {

Slots slots(std::initializer_list<const char*> texts) {
  Slots out;
  std::copy(texts.begin(), texts.end(), out.begin());
  return out;
}

TEST(Packing, ThreeQuantitiesRoundTripAndLeaveTwentyTerminatorsAnd95Blanks) {
  Slots qty = slots({"1", "2", "1/2"}), meas, ingredient;
  RecordImage image(IngredientRecord::length);
  packIngredients(qty, meas, ingredient, image);

  const std::string packed = image.get(IngredientRecord::packedQty);
  EXPECT_EQ(packed, "1~2~1/2~" + std::string(17, '~') + std::string(95, ' '));
  EXPECT_EQ(std::count(packed.begin(), packed.end(), '~'), 20);

  Slots q, m, i;
  unpackIngredients(image, q, m, i);
  EXPECT_EQ(q, qty);
  EXPECT_EQ(m, Slots{});
  EXPECT_EQ(i, Slots{});
}

TEST(Packing, RecordImageHoldsTheFourFieldsAtTheirOffsets) {
  Slots qty = slots({"2"}), meas = slots({"cups"});
  Slots ingredient;
  ingredient[0] = "flour";
  ingredient[10] = "salt";  // slot 11: first of the right column, second half
  RecordImage image(IngredientRecord::length);
  packIngredients(qty, meas, ingredient, image);

  auto field = [](std::string items, int width) {
    return items + std::string(static_cast<std::size_t>(width) - items.size(), ' ');
  };
  const std::string expected = field("2~" + std::string(19, '~'), 120) +
                               field("cups~" + std::string(19, '~'), 120) +
                               field("flour~" + std::string(9, '~'), 180) +
                               field("salt~" + std::string(9, '~'), 180);
  EXPECT_EQ(image.bytes(), expected);

  Slots q, m, i;
  unpackIngredients(image, q, m, i);
  EXPECT_EQ(i, ingredient);
}

TEST(Packing, TooLongListLosesItsTailWithoutRepeatingTheCutItem) {
  Slots qty;
  qty.fill("123456");  // 20 x 7 = 140 characters for a field of 120
  RecordImage image(IngredientRecord::length);
  packIngredients(qty, Slots{}, Slots{}, image);
  ASSERT_EQ(image.get(IngredientRecord::packedQty).back(), '1');  // cut inside slot 18

  Slots q, m, i;
  unpackIngredients(image, q, m, i);
  for (int k = 0; k < 17; ++k) EXPECT_EQ(q[k], "123456") << "slot " << k + 1;
  EXPECT_EQ(q[17], "1");
  EXPECT_EQ(q[18], "");
  EXPECT_EQ(q[19], "");
}

TEST(Packing, UnpackTable) {
  struct Case {
    const char* what;
    std::string packed;
    std::vector<std::string> want;  // the first slots; the rest empty
  } cases[] = {
      {"never written", std::string(120, '\0'), {}},
      {"written part, then zero bytes", "1~2~" + std::string(116, '\0'), {"1", "2"}},
      {"no terminator at all", "abc   ", {"abc   "}},
      {"terminator missing after the third", "a~b~c", {"a", "b", "c"}},
      {"a typed ~ splits its item", "a~b~c~", {"a", "b", "c"}},
      {"blanks inside a slot are kept", " 1 ~ ~", {" 1 ", " "}},
      {"a zero byte inside a slot is kept", std::string("a\0b~\0~", 6), {std::string("a\0b", 3), std::string(1, '\0')}},
      {"a cut slot loses only the zero bytes at the end", std::string("1~a\0b\0\0", 7), {"1", std::string("a\0b", 3)}},
      {"zero bytes after the last terminator are no slot", std::string("1~\0\0", 4), {"1"}},
      {"empty field", "", {}},
      {"more terminators than slots", std::string(25, '~') + "x", {}},
  };
  for (const Case& c : cases) {
    Slots got;
    got.fill("stale");
    unpackList(c.packed, got);
    Slots want;
    std::copy(c.want.begin(), c.want.end(), want.begin());
    EXPECT_EQ(got, want) << c.what;
  }
}

// The reading a search makes without unpacking, with unpackList as its
// oracle: over packed texts made of a few letters, blanks, zero bytes and
// terminators, cut anywhere, the filled slots are counted alike, and a word
// of letters is in the packed part of the first slots exactly when one of
// those slots, unpacked, holds it.
TEST(Packing, SearchReadingAgreesWithUnpacking) {
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  static constexpr char kBytes[] = {'a', 'b', 'a', 'b', ' ', '\0', '~', '~'};
  const std::string words[] = {"a", "ab", "ba", "aab", "bab"};
  for (int round = 0; round < 20000; ++round) {
    std::string packed(next(40), ' ');
    for (char& c : packed) c = kBytes[next(sizeof kBytes)];
    Slots unpacked;
    unpackList(packed, unpacked);
    const auto filled = static_cast<std::size_t>(
        std::find_if(unpacked.begin(), unpacked.end(), [](const std::string& t) { return t.empty(); }) -
        unpacked.begin());
    ASSERT_EQ(filledSlots(packed), filled) << testing::PrintToString(packed);
    const std::size_t count = next(kSlots + 2);
    const std::string_view part = packedSlots(packed, count);
    for (const std::string& w : words) {
      const bool inSlots = std::any_of(unpacked.begin(),
                                       unpacked.begin() + std::min<std::size_t>(count, kSlots),
                                       [&](const std::string& t) { return t.find(w) != std::string::npos; });
      ASSERT_EQ(part.find(w) != std::string_view::npos, inSlots)
          << testing::PrintToString(packed) << " count " << count << " word " << w;
    }
  }
}

TEST(Packing, UnpackingAShorterRecipeLeavesNothingOfTheLongerOne) {
  Slots big;
  big.fill("egg");
  RecordImage image(IngredientRecord::length);
  Slots q, m, i;
  packIngredients(big, big, big, image);
  unpackIngredients(image, q, m, i);
  packIngredients(slots({"1"}), slots({"cup"}), slots({"milk"}), image);
  unpackIngredients(image, q, m, i);
  EXPECT_EQ(q, slots({"1"}));
  EXPECT_EQ(m, slots({"cup"}));
  EXPECT_EQ(i, slots({"milk"}));
}

TEST(Packing, FitsPackedCountsTheTerminators) {
  struct Case {
    int slotCount;
    std::size_t textLength;
    int width;
    bool fits;
  } cases[] = {
      {20, 5, 120, true},   // 20 x 6 = 120
      {20, 6, 120, false},  // 140
      {10, 17, 180, true},  // 180
      {10, 18, 180, false},  // 190
      {20, 0, 20, true},
      {20, 0, 19, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list(static_cast<std::size_t>(c.slotCount),
                                  std::string(c.textLength, 'x'));
    EXPECT_EQ(fitsPacked(list, c.width), c.fits)
        << c.slotCount << " x " << c.textLength << " in " << c.width;
    EXPECT_EQ(fitsPacked(list, c.width), static_cast<int>(packList(list).size()) <= c.width);
  }
}

}  // namespace
}  // namespace kitchora
