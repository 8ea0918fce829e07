#include "interchange/format_detect.h"

#include "interchange/html_text.h"
#include "interchange/mealmaster.h"

namespace kitchora::interchange {

std::optional<Format> detectFormat(std::string_view utf8) {
  std::string_view start = utf8;
  if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
  std::size_t first = start.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && (start[first] == '{' || start[first] == '['))
    return Format::schemaOrg;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t end = utf8.find('\n', pos);
    if (end == std::string_view::npos) end = utf8.size();
    if (isMealMasterHeader(utf8.substr(pos, end - pos))) return Format::mealMaster;
    pos = end + 1;
  }
  if (!ldJsonBlocks(utf8).empty()) return Format::schemaOrg;
  return std::nullopt;
}

}  // namespace kitchora::interchange
