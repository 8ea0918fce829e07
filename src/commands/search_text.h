#pragma once
// Text as a search compares it: letters without their accents and in small
// letters, so that "creme" finds "Crème" and "CREME" finds "crème".
#include <string>
#include <string_view>

namespace kitchora {

std::u32string foldForSearch(std::string_view cp437);
std::u32string foldUtf8ForSearch(std::string_view utf8);

}  // namespace kitchora
