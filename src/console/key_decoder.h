#pragma once
// Turns what ncurses delivers (a wide character or a KEY_* code) into a key
// as the dialogues see it: one CP437 character, or "\0" and a scan code.
#include <cstdint>
#include <string>

namespace kitchora {

struct DecodedKey {
  std::string key;     // "" when the input gives no key
  bool beep = false;   // a typed character that CP437 cannot hold
};

// `isKeyCode` is true when get_wch said KEY_CODE_YES; `value` is then a
// KEY_* code, otherwise a Unicode code point. Codes the program has no key
// for (mouse, resize, shifted keys) give no key and no beep.
DecodedKey decodeKey(bool isKeyCode, std::uint32_t value);

}  // namespace kitchora
