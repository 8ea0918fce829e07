#pragma once
// Which format an imported text is in, from its content alone.
#include <optional>
#include <string_view>

namespace kitchora::interchange {

enum class Format { mealMaster, schemaOrg };

// schemaOrg when the text (after blanks and a byte order mark) begins with
// "{" or "["; mealMaster when any line is a MealMaster header (begins
// "MMMMM" or "-----" and holds "Meal-Master"); schemaOrg when it is a web
// page with a <script type="application/ld+json"> block; nothing otherwise.
std::optional<Format> detectFormat(std::string_view utf8);

}  // namespace kitchora::interchange
