#include "interchange/format_detect.h"
namespace kitchora::interchange {
std::optional<Format> detectFormat(std::string_view) { return std::nullopt; }
}
