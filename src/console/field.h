#pragma once
// The keystroke field editor of the full-screen forms. It echoes at the
// cursor, takes Backspace, ends on Enter or as soon as `fieldMax` keys are in.
#include <string>
#include <string_view>

namespace kitchora {

class Console;

// Per-field refinements; the defaults are the plain editor.
struct FieldRules {
  // Keys refused with a beep: not echoed, not counted.
  std::string_view refusedKeys = {};
  // Escape ends the field at once with `cancelled` set, instead of being typed.
  bool escapeCancels = false;
};

struct FieldResult {
  std::string text;  // fieldText
  bool cancelled = false;
};

FieldResult readField(Console& con, int fieldMax, const FieldRules& rules = {});

}  // namespace kitchora
