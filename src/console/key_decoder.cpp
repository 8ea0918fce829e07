#include "console/key_decoder.h"

#include <curses.h>

#include "console/cp437.h"
#include "console/keys.h"

namespace kitchora {

namespace {

// Scan codes of the extended keys, as the PC keyboard gives them.
int scanCodeFor(std::uint32_t keyCode) {
  if (keyCode >= static_cast<std::uint32_t>(KEY_F(1)) &&
      keyCode <= static_cast<std::uint32_t>(KEY_F(10)))
    return 59 + static_cast<int>(keyCode - KEY_F(1));
  switch (keyCode) {
    case KEY_F(11): return 133;
    case KEY_F(12): return 134;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return 71;
    case KEY_UP: return 72;
    case KEY_PPAGE:
    case KEY_A3: return 73;
    case KEY_LEFT: return 75;
    case KEY_RIGHT: return 77;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return 79;
    case KEY_DOWN: return 80;
    case KEY_NPAGE:
    case KEY_C3: return 81;
    case KEY_IC: return 82;
    case KEY_DC: return 83;
    case KEY_BTAB: return 15;  // Shift-Tab
    default: return 0;
  }
}

}  // namespace

DecodedKey decodeKey(bool isKeyCode, std::uint32_t value) {
  if (isKeyCode) {
    switch (value) {
      case KEY_ENTER: return {key::enter};
      case KEY_BACKSPACE: return {key::backspace};
      default: break;
    }
    int scan = scanCodeFor(value);
    if (scan == 0) return {};
    return {key::extended(scan)};
  }
  switch (value) {
    case '\r':
    case '\n': return {key::enter};
    case 8:
    case 127: return {key::backspace};
    case 0: return {key::extended(3)};  // Ctrl-@, as the PC keyboard gives it
    default: break;
  }
  auto byte = cp437::fromUnicode(static_cast<char32_t>(value));
  if (!byte) return {"", true};
  return {std::string(1, static_cast<char>(*byte))};
}

}  // namespace kitchora
