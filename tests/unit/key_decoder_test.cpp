// What ncurses delivers, turned into the program's keys.
#include "console/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "console/keys.h"

namespace kitchora {
namespace {

struct Case {
  const char* what;
  bool isKeyCode;
  std::uint32_t value;
  std::string key;
  bool beep;
};

TEST(KeyDecoder, Table) {
  const Case cases[] = {
      {"letter", false, 'a', "a", false},
      {"capital X", false, 'X', "X", false},
      {"digit", false, '0', "0", false},
      {"carriage return", false, '\r', key::enter, false},
      {"line feed", false, '\n', key::enter, false},
      {"keypad Enter", true, KEY_ENTER, key::enter, false},
      {"Ctrl-H", false, 8, key::backspace, false},
      {"DEL", false, 127, key::backspace, false},
      {"Backspace key", true, KEY_BACKSPACE, key::backspace, false},
      {"Escape", false, 27, key::escape, false},
      {"Tab", false, '\t', "\t", false},
      {"Ctrl-A", false, 1, "\x01", false},
      {"e acute", false, 0xE9, "\x82", false},
      {"pound sign", false, 0xA3, "\x9C", false},
      {"typed box corner", false, 0x2554, "\xC9", false},
      {"half block", false, 0x2584, "\xDC", false},
      {"euro sign has no code", false, 0x20AC, "", true},
      {"CJK has no code", false, 0x4E2D, "", true},
      {"emoji has no code", false, 0x1F600, "", true},
      {"F1", true, static_cast<std::uint32_t>(KEY_F(1)), key::extended(59), false},
      {"F5", true, static_cast<std::uint32_t>(KEY_F(5)), key::extended(63), false},
      {"F10", true, static_cast<std::uint32_t>(KEY_F(10)), key::extended(68), false},
      {"F11", true, static_cast<std::uint32_t>(KEY_F(11)), key::extended(133), false},
      {"F12", true, static_cast<std::uint32_t>(KEY_F(12)), key::extended(134), false},
      {"Home", true, KEY_HOME, key::extended(71), false},
      {"Up", true, KEY_UP, key::extended(72), false},
      {"PgUp", true, KEY_PPAGE, key::extended(73), false},
      {"Left", true, KEY_LEFT, key::extended(75), false},
      {"Right", true, KEY_RIGHT, key::extended(77), false},
      {"End", true, KEY_END, key::extended(79), false},
      {"Down", true, KEY_DOWN, key::extended(80), false},
      {"PgDn", true, KEY_NPAGE, key::extended(81), false},
      {"Ins", true, KEY_IC, key::extended(82), false},
      {"Del", true, KEY_DC, key::extended(83), false},
      {"keypad Home", true, KEY_A1, key::extended(71), false},
      {"keypad PgDn", true, KEY_C3, key::extended(81), false},
      {"resize is no key", true, KEY_RESIZE, "", false},
      {"mouse is no key", true, KEY_MOUSE, "", false},
      {"shifted F1 is no key", true, static_cast<std::uint32_t>(KEY_F(13)), "", false},
  };
  for (const Case& c : cases) {
    DecodedKey d = decodeKey(c.isKeyCode, c.value);
    EXPECT_EQ(d.key, c.key) << c.what;
    EXPECT_EQ(d.beep, c.beep) << c.what;
  }
}

TEST(KeyDecoder, FunctionKeysMatchTheKeyHelpers) {
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(decodeKey(true, static_cast<std::uint32_t>(KEY_F(n))).key, key::function(n)) << n;
}

}  // namespace
}  // namespace kitchora
