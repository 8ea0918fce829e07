#include "console/output_channel.h"

#include <stdexcept>
#include <string>

#include "console/console.h"

namespace kitchora {

namespace {
bool sameDevice(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

OutputChannel::OutputChannel(Console& con, std::string_view device) : con_(con) {
  if (sameDevice(device, "scrn:")) {
    out_ = &con;
    toPrinter_ = false;
  } else if (sameDevice(device, "lpt1:")) {
    out_ = &con.printer();
    toPrinter_ = true;
  } else {
    throw std::invalid_argument("no such device: " + std::string(device));
  }
}

void OutputChannel::close() {
  if (toPrinter_) con_.printer().endJob();
}

}  // namespace kitchora
