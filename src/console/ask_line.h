#pragma once
// Prompted line input: the prompt, an echoed line with Backspace, Enter to end
// it, and the line split into text and number items. A line that does not
// split is met with "?Redo from start" and asked again. Escape cancels.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kitchora {

class Console;

enum class ItemKind { text, number };

struct Item {
  std::string text;   // a text item as split
  float number = 0;   // a number item
};

inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr std::string_view kRedoMessage = "?Redo from start";

// Splits a typed line into the items wanted; nothing when the line is
// malformed and must be asked again.
std::optional<std::vector<Item>> splitAnswer(std::string_view line,
                                             std::span<const ItemKind> kinds);

// Asks until the line splits. Nothing when the user pressed Escape (the
// cursor then goes to column 1 of the next row, as after Enter).
std::optional<std::vector<Item>> askLine(Console& con, std::string_view prompt,
                                         bool questionMark,
                                         std::span<const ItemKind> kinds);

// One text item, one number item: the forms every dialogue uses.
std::optional<std::string> askText(Console& con, std::string_view prompt, bool questionMark);
std::optional<float> askNumber(Console& con, std::string_view prompt, bool questionMark);

}  // namespace kitchora
