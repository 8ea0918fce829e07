#include "console/screen.h"

namespace kitchora {

std::string Screen::rowText(int row) const {
  std::string text(columns, ' ');
  for (int c = 1; c <= columns; ++c) text[static_cast<std::size_t>(c - 1)] = static_cast<char>(at(row, c).ch);
  return text;
}

}  // namespace kitchora
