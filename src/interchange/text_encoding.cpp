#include "interchange/text_encoding.h"
namespace kitchora::interchange {
std::string decodeText(std::string_view bytes) { return std::string(bytes); }
std::string encodeCp437Dos(std::string_view utf8) { return std::string(utf8); }
}
