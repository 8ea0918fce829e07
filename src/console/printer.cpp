#include "console/printer.h"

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

void Printer::lineEnd() {
  sink_.write("\r\n");
  column_ = 1;
}

void Printer::endJob() { sink_.endJob(); }

}  // namespace kitchora
