#include "console/text_out.h"

#include "console/convert.h"

namespace kitchora {

void TextOut::printText(std::string_view text, Ending ending) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
  switch (ending) {
    case Ending::newline: lineEnd(); break;
    case Ending::none: break;
    case Ending::zone: zone(); break;
  }
}

void TextOut::printNumber(float value, Ending ending) {
  printText(numberToText(value) + " ", ending);
}

void TextOut::printUsing(std::string_view picture, float value, Ending ending) {
  printText(formatUsing(picture, value), ending);
}

void TextOut::tabTo(int column) {
  if (column > kLineWidth) column = kLineWidth;
  if (printColumn() > column) lineEnd();
  while (printColumn() < column) putChar(' ');
}

void TextOut::spaces(int count) {
  for (int i = 0; i < count; ++i) putChar(' ');
}

void TextOut::zone() {
  // From a zone's first column the blanks run to the following zone; past
  // the last zone of the line the line ends instead.
  int column = printColumn();
  int next = ((column - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  if (next > kLineWidth) {
    lineEnd();
    return;
  }
  while (printColumn() < next && printColumn() >= column) putChar(' ');
}

}  // namespace kitchora
