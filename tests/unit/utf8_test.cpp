// The one UTF-8 decoder, strict and lenient, and the one table of accents.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/accents.h"
#include "base/cp437.h"
#include "base/utf8.h"

namespace kitchora {
namespace {

TEST(Utf8, StrictDecodingRefusesEveryMalformedSequenceOneByteAtATime) {
  struct Case {
    std::string bytes;
    std::u32string want;  // kBadUtf8 for each refused byte
  } cases[] = {
      {"a\xC3\xA9z", U"a\u00E9z"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x8D\xB0", U"\U0001F370"},
      {"\xC3", {kBadUtf8}},                                 // cut short
      {"\xE2\x82", {kBadUtf8, kBadUtf8}},                   // cut short, then a stray continuation
      {"\xC0\xAF", {kBadUtf8, kBadUtf8}},                   // overlong
      {"\xE0\x80\xAF", {kBadUtf8, kBadUtf8, kBadUtf8}},     // overlong
      {"\xED\xA0\x80", {kBadUtf8, kBadUtf8, kBadUtf8}},     // a surrogate
      {"\xF4\x90\x80\x80", {kBadUtf8, kBadUtf8, kBadUtf8, kBadUtf8}},  // past U+10FFFF
      {"\xC3(", {kBadUtf8, U'('}},                          // the next byte is kept
      {"\xFF", {kBadUtf8}},
  };
  for (const Case& c : cases) {
    std::u32string got;
    std::size_t pos = 0;
    while (pos < c.bytes.size()) got += nextCodePoint(c.bytes, pos);
    EXPECT_EQ(got, c.want) << c.bytes;
    EXPECT_EQ(isValidUtf8(c.bytes), c.want.find(kBadUtf8) == std::u32string::npos) << c.bytes;
    std::u32string lenient = c.want;
    for (char32_t& cp : lenient)
      if (cp == kBadUtf8) cp = kReplacementCharacter;
    EXPECT_EQ(decodeUtf8(c.bytes), lenient) << c.bytes;
  }
}

// Mostly ASCII with a few bytes from anywhere, at every offset from an
// eight-byte boundary: what the validator skips a word at a time.
std::vector<std::string> mixedInputs() {
  std::mt19937 random(437);
  const std::string pieces[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8D\xB0", "\xC3", "\x80",
                                "\xED\xA0\x80", "\xFF", "\xC0\xAF"};
  std::vector<std::string> out;
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) {
      if (random() % 12 == 0) {
        text += pieces[random() % std::size(pieces)];
      } else {
        text += static_cast<char>(random() % 128);
      }
    }
    out.push_back(text);
  }
  return out;
}

TEST(Utf8, ValidationAgreesWithDecodingOneCodePointAtATime) {
  for (const std::string& text : mixedInputs()) {
    bool valid = true;
    std::size_t pos = 0;
    while (pos < text.size()) valid &= nextCodePoint(text, pos) != kBadUtf8;
    EXPECT_EQ(isValidUtf8(text), valid) << text;
  }
}

TEST(Utf8, DecodingAgreesWithDecodingOneCodePointAtATime) {
  std::u32string reused;  // holding the longer text before, each time
  for (const std::string& text : mixedInputs()) {
    std::u32string want;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const char32_t cp = nextCodePoint(text, pos);
      want += cp == kBadUtf8 ? kReplacementCharacter : cp;
    }
    EXPECT_EQ(decodeUtf8(text), want) << text;
    decodeUtf8(text, reused);
    EXPECT_EQ(reused, want) << text;
    if (isValidUtf8(text)) {
      EXPECT_EQ(encodeUtf8(want), text) << text;
    }
  }
}

TEST(Utf8, EncodingRoundTripsEveryLength) {
  const std::u32string text = U"a\u00E9\u20AC\U0001F370";
  EXPECT_EQ(encodeUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\xB0");
  EXPECT_EQ(decodeUtf8(encodeUtf8(text)), text);
}

// The looked-up conversion of CP437 text against encoding its glyphs one
// at a time, over every byte and a text of all of them; the letters and
// signs come back.
TEST(Cp437, ToUtf8AgreesWithEncodingEachGlyph) {
  std::string all, want;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const std::string one = encodeUtf8(std::u32string(1, cp437::toUnicode(static_cast<std::uint8_t>(b))));
    EXPECT_EQ(cp437::toUtf8(std::string_view(&byte, 1)), one) << b;
    all += byte;
    want += one;
  }
  EXPECT_EQ(cp437::toUtf8(all), want);
  EXPECT_EQ(cp437::toUtf8(""), "");
  const std::string letters = all.substr(0x20, 0x7F - 0x20) + all.substr(0x80);
  EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(letters)), letters);
}

TEST(Utf8, EllipsizedCutsAtACharacterAndMarksTheCut) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string want;
  } cases[] = {
      {"Soup", 4, "Soup"},
      {"Soups", 4, "S..."},
      {"ab\xC3\xA9\xC3\xA9", 6, "ab\xC3\xA9\xC3\xA9"},
      {"ab\xC3\xA9\xC3\xA9z", 6, "ab..."},        // é would be cut in two
      {"a\xE2\x82\xAC\xE2\x82\xACz", 6, "a..."},  // so would €
      {"abcdef", 2, "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(ellipsized(c.text, c.max), c.want) << c.text;
}

TEST(Accents, PlainLettersInTheirCase) {
  struct Case {
    char32_t c;
    std::string_view want;
  } cases[] = {
      {U'é', "e"}, {U'É', "E"}, {U'Ø', "O"}, {U'ÿ', "y"},  {U'Æ', "AE"}, {U'æ', "ae"},
      {U'ß', "ss"}, {U'Œ', "OE"}, {U'ĳ', "ij"}, {U'ł', "l"}, {U'Š', "S"},  {U'ſ', "s"},
      {U'ƒ', "f"}, {U'ª', "a"},  {U'º', "o"},  {U'a', ""},  {U'Ð', ""},   {U'×', ""},
      {U'ĸ', ""},  {U'Ж', ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withoutAccent(c.c), c.want) << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace kitchora
