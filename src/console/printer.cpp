#include "console/printer.h"

#include <cstring>
#include <string>

#include "console/devices.h"

namespace kitchora {

void Printer::putChar(std::uint8_t c) {
  char ch = static_cast<char>(c);
  sink_.write(std::string_view(&ch, 1));
  if (c == '\r') {
    column_ = 1;
  } else if (c >= 32) {
    if (++column_ > kLineWidth) lineEnd();
  }
  // Form feed, line feed and the other control codes leave the column alone.
}

void Printer::putText(std::string_view text) {
  // Spans between the inserted line ends go over whole. The column is kept
  // in a local: a store to the member could be a store into the text.
  const char* bytes = text.data();
  const std::size_t size = text.size();
  // Most text is printable characters that fit on the line: the column just
  // moves on by their number.
  if (column_ + static_cast<int>(size) <= kLineWidth) {
    // Eight bytes at a time: is any of them a control code (below 32)?
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    bool controls = false;
    std::size_t i = 0;
    for (; i + 8 <= size && !controls; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes + i, 8);
      controls = ((w - ones * 32) & ~w & highs) != 0;
    }
    for (; i < size && !controls; ++i) controls = static_cast<std::uint8_t>(bytes[i]) < 32;
    if (!controls) {
      column_ += static_cast<int>(size);
      if (size > 0) sink_.write(text);
      return;
    }
  }
  std::string out;
  std::size_t from = 0;
  int column = column_;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c >= 32) {
      if (++column > kLineWidth) {
        out.append(bytes + from, i + 1 - from);
        out += "\r\n";
        column = 1;
        from = i + 1;
      }
    } else if (c == '\r') {
      column = 1;
    }
  }
  column_ = column;
  if (out.empty()) {
    if (size > 0) sink_.write(text);
    return;
  }
  out.append(bytes + from, size - from);
  sink_.write(out);
}

void Printer::lineEnd() {
  sink_.write("\r\n");
  column_ = 1;
}

void Printer::endJob() { sink_.endJob(); }

}  // namespace kitchora
