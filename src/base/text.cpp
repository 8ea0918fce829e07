#include "base/text.h"

namespace kitchora {

namespace {

// The set of blanks is one or two characters and the fields are mostly
// blanks: compared in line, not through find_first_not_of, which searches
// the set with a call of memchr for every character it passes.
template <class View>
bool isBlank(typename View::value_type c, View blanks) {
  for (auto b : blanks) {
    if (b == c) return true;
  }
  return false;
}

template <class View>
View trimmedLeft(View text, View blanks) {
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first], blanks)) ++first;
  return text.substr(first);
}

template <class View>
View trimmedRight(View text, View blanks) {
  std::size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1], blanks)) --end;
  return text.substr(0, end);
}

}  // namespace

std::string_view trimLeft(std::string_view text, std::string_view blanks) {
  return trimmedLeft(text, blanks);
}

std::string_view trimRight(std::string_view text, std::string_view blanks) {
  return trimmedRight(text, blanks);
}

std::string_view trim(std::string_view text, std::string_view blanks) {
  return trimmedRight(trimmedLeft(text, blanks), blanks);
}

std::u32string_view trim(std::u32string_view text, std::u32string_view blanks) {
  return trimmedRight(trimmedLeft(text, blanks), blanks);
}

std::u32string_view trimRight(std::u32string_view text, std::u32string_view blanks) {
  return trimmedRight(text, blanks);
}

std::string trimField(std::string_view field) {
  using namespace std::string_view_literals;
  return std::string(trimRight(field, " \0"sv));
}

}  // namespace kitchora
