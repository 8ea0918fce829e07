#include "interchange/schema_org.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/text.h"
#include "interchange/html_text.h"
#include "interchange/ingredient_text.h"

namespace kitchora::interchange {

namespace {

using nlohmann::json;

// Deeper than any page nests its data; deeper input is refused whole.
constexpr int kMaxDepth = 64;
struct TooDeep {};

std::string_view firstNonBlank(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r'))
    text.remove_prefix(1);
  return text;
}

bool isRecipeType(const json& type) {
  auto named = [](const json& t) {
    if (!t.is_string()) return false;
    const std::string& s = t.get_ref<const std::string&>();
    return s == "Recipe" || (s.size() > 7 && (s.ends_with("/Recipe") || s.ends_with(":Recipe")));
  };
  if (named(type)) return true;
  if (type.is_array()) {
    for (const json& t : type) {
      if (named(t)) return true;
    }
  }
  return false;
}

void findRecipes(const json& node, std::vector<const json*>& out) {
  if (node.is_array()) {
    for (const json& item : node) findRecipes(item, out);
    return;
  }
  if (!node.is_object()) return;
  if (auto type = node.find("@type"); type != node.end() && isRecipeType(*type)) {
    out.push_back(&node);
    return;
  }
  for (const char* key : {"@graph", "mainEntity", "itemListElement", "item"}) {
    if (auto inner = node.find(key); inner != node.end()) findRecipes(*inner, out);
  }
}

std::string textOf(const json& value) {
  if (value.is_string()) return cleanText(value.get_ref<const std::string&>());
  if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
  if (value.is_number_float()) {
    double v = value.get<double>();
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.0f", v);
      return buffer;
    }
    return value.dump();
  }
  return {};
}

const json* member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::vector<std::string> textsOf(const json& value) {
  std::vector<std::string> out;
  if (value.is_array()) {
    for (const json& item : value) out.push_back(textOf(item));
  } else {
    out.push_back(textOf(value));
  }
  return out;
}

void stepsOf(const json& value, std::vector<std::string>& out, int depth) {
  if (depth > kMaxDepth) return;
  if (value.is_array()) {
    for (const json& item : value) stepsOf(item, out, depth + 1);
    return;
  }
  if (value.is_object()) {
    if (const json* items = member(value, "itemListElement")) {
      // A HowToSection's name ("For the dal") heads its steps.
      const json* type = member(value, "@type");
      const bool section = type && type->is_string() &&
                           type->get_ref<const std::string&>().ends_with("HowToSection");
      if (const json* name = section ? member(value, "name") : nullptr) {
        std::string heading = textOf(*name);
        if (!heading.empty()) out.push_back(std::move(heading));
      }
      stepsOf(*items, out, depth + 1);
      return;
    }
    const json* text = member(value, "text");
    if (!text) text = member(value, "name");
    if (text) stepsOf(*text, out, depth + 1);
    return;
  }
  std::string step = textOf(value);
  if (!step.empty()) out.push_back(std::move(step));
}

PlainRecipe recipeOf(const json& object) {
  PlainRecipe recipe;
  if (const json* name = member(object, "name")) recipe.name = textOf(*name);
  if (const json* category = member(object, "recipeCategory")) {
    // "Desserts, Snacks" is two categories, as MealMaster and keywords
    // write them; a name with a comma in it could not be written back.
    for (const std::string& text : textsOf(*category)) {
      if (text.find(',') == std::string::npos) {
        recipe.categories.push_back(text);  // "" too: no class, but a sub-class
        continue;
      }
      std::size_t from = 0;
      while (from <= text.size()) {
        std::size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        std::string part = text.substr(from, comma - from);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (!part.empty()) recipe.categories.push_back(std::move(part));
        from = comma + 1;
      }
    }
    const json* keywords = member(object, "keywords");
    if (recipe.categories.size() == 1 && keywords) {
      std::string first = textsOf(*keywords).empty() ? "" : textsOf(*keywords).front();
      if (keywords->is_string()) first = first.substr(0, first.find(','));
      recipe.categories.emplace_back(trimRight(first));
    }
  }
  if (const json* yield = member(object, "recipeYield")) {
    for (const std::string& text : textsOf(*yield)) {
      if (!text.empty()) {
        recipe.yield = text;
        break;
      }
    }
  }
  const json* ingredients = member(object, "recipeIngredient");
  if (!ingredients) ingredients = member(object, "ingredients");
  if (ingredients) {
    // One string of several lines is one ingredient per line.
    std::vector<std::string> lines;
    auto add = [&lines](const json& item) {
      if (!item.is_string()) {
        lines.push_back(textOf(item));
        return;
      }
      const std::string& raw = item.get_ref<const std::string&>();
      std::size_t from = 0;
      while (from <= raw.size()) {
        std::size_t end = raw.find_first_of("\n\r", from);
        if (end == std::string::npos) end = raw.size();
        lines.push_back(cleanText(std::string_view(raw).substr(from, end - from)));
        from = end + 1;
      }
    };
    if (ingredients->is_array()) {
      for (const json& item : *ingredients) add(item);
    } else {
      add(*ingredients);
    }
    for (const std::string& text : lines) {
      if (!text.empty()) recipe.ingredients.push_back(splitIngredient(text));
    }
  }
  if (const json* instructions = member(object, "recipeInstructions"))
    stepsOf(*instructions, recipe.instructions, 0);
  return recipe;
}

// The message of a parse error without the library's prefix.
std::string plainMessage(const char* what) {
  std::string message = what;
  if (message.starts_with("[json.exception.")) {
    std::size_t end = message.find("] ");
    if (end != std::string::npos) message = message.substr(end + 2);
  }
  return message;
}

// JSON as pages publish it: a raw tab or line break inside a string, which
// JSON wants escaped, is taken as the character it is (browsers and search
// engines read such pages). Escaped here, in one pass that only tracks
// whether it is inside a string; the parsing is the library's. `depth` is
// the deepest nesting of arrays and objects outside strings, which is the
// deepest the parser goes before any syntax error.
std::string controlsEscaped(std::string_view text, int& depth) {
  std::string out;
  out.reserve(text.size());
  bool inString = false, escaped = false;
  int open = 0;
  depth = 0;
  // What changes no state and needs no escape is copied a run at a time.
  auto plain = [&](char c) {
    if (c == '"' || c == '\\') return false;
    if (inString) return static_cast<unsigned char>(c) >= 0x20;
    return c != '[' && c != '{' && c != ']' && c != '}';
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!escaped) {
      std::size_t run = i;
      while (run < text.size() && plain(text[run])) ++run;
      out.append(text.data() + i, run - i);
      if (run == text.size()) break;
      i = run;
    }
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (inString && byte < 0x20) {
      switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(byte));
          out += code;
        }
      }
      escaped = false;
      continue;
    }
    out += c;
    if (escaped) {
      escaped = false;
    } else if (inString && c == '\\') {
      escaped = true;
    } else if (c == '"') {
      inString = !inString;
    } else if (!inString && (c == '[' || c == '{')) {
      depth = std::max(depth, ++open);
    } else if (!inString && (c == ']' || c == '}')) {
      --open;
    }
  }
  return out;
}

void readJson(std::string_view raw, const std::string& where, ReadResult& result) {
  json document;
  try {
    int depth = 0;
    const std::string text = controlsEscaped(raw, depth);
    // The parser's depth is known beforehand: the plain parser, much the
    // faster, unless it may go too deep, when the depth is watched.
    if (depth <= kMaxDepth) {
      document = json::parse(text);
    } else {
      document = json::parse(text, [](int at, json::parse_event_t, json&) {
        if (at > kMaxDepth) throw TooDeep{};
        return true;
      });
    }
  } catch (const json::exception& error) {
    // A syntax error, or a number too large for a double ("1e999").
    result.problems.push_back(where + "not valid JSON: " + plainMessage(error.what()));
    return;
  } catch (const TooDeep&) {
    result.problems.push_back(where + "JSON nested more than " + std::to_string(kMaxDepth) +
                              " deep, not read");
    return;
  }
  std::vector<const json*> found;
  findRecipes(document, found);
  if (found.empty()) {
    result.problems.push_back(where + "no schema.org Recipe found");
    return;
  }
  int number = 0;
  for (const json* object : found) {
    ++number;
    PlainRecipe recipe = recipeOf(*object);
    if (recipe.name.empty()) {
      result.problems.push_back(where + "Recipe " + std::to_string(number) +
                                " has no name, left out");
      continue;
    }
    result.recipes.push_back(std::move(recipe));
  }
}

// The width stored instruction lines are wrapped to.
constexpr std::size_t kLineWidth = 75;

std::size_t characters(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Instruction lines as the steps they were: a line joins the one above it
// when the line above was broken there because its first word did not fit
// (the wrap that stored it); a blank line ends a step. Indentation is no
// sign: a step written as JSON has none, and read back must join the same.
std::vector<std::string> paragraphsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> steps;
  bool open = false;          // the last step may take the next line
  std::size_t aboveWidth = 0;  // the width of the line above
  for (const std::string& line : lines) {
    const std::string_view text = trim(line);
    if (text.empty()) {
      open = false;
      continue;
    }
    const std::string_view firstWord = text.substr(0, text.find(' '));
    if (open && aboveWidth + 1 + characters(firstWord) > kLineWidth) {
      steps.back() += ' ';
      steps.back() += text;
    } else {
      steps.emplace_back(text);
    }
    open = true;
    aboveWidth = characters(std::string_view(line).substr(0, line.find_last_not_of(' ') + 1));
  }
  return steps;
}

}  // namespace

ReadResult readSchemaOrg(std::string_view utf8) {
  ReadResult result;
  std::string_view start = firstNonBlank(utf8);
  if (!start.empty() && (start.front() == '{' || start.front() == '[')) {
    readJson(start, "", result);
    return result;
  }
  std::vector<std::string_view> blocks = ldJsonBlocks(utf8);
  if (blocks.empty()) {
    result.problems.push_back("neither JSON nor a page with a <script type=\"application/ld+json\"> block");
    return result;
  }
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    ReadResult block;
    readJson(blocks[k], blocks.size() > 1 ? "script block " + std::to_string(k + 1) + ": " : "", block);
    for (PlainRecipe& recipe : block.recipes) result.recipes.push_back(std::move(recipe));
    // A page's other blocks (its site, its breadcrumbs) hold no recipe; that
    // is only worth a word when none of them does.
    for (std::string& problem : block.problems) {
      if (problem.find("no schema.org Recipe found") == std::string::npos)
        result.problems.push_back(std::move(problem));
    }
  }
  if (result.recipes.empty() && result.problems.empty())
    result.problems.push_back("no schema.org Recipe found");
  return result;
}

std::string writeSchemaOrgElement(const PlainRecipe& recipe, bool first) {
  nlohmann::ordered_json object;
  object["@context"] = "https://schema.org";
  object["@type"] = "Recipe";
  object["name"] = recipe.name;
  if (!recipe.categories.empty()) object["recipeCategory"] = recipe.categories[0];
  if (recipe.categories.size() > 1) object["keywords"] = recipe.categories[1];
  object["recipeYield"] = recipe.yield;
  nlohmann::ordered_json ingredients = nlohmann::ordered_json::array();
  for (const IngredientLine& line : recipe.ingredients) ingredients.push_back(joinIngredient(line));
  object["recipeIngredient"] = std::move(ingredients);
  nlohmann::ordered_json steps = nlohmann::ordered_json::array();
  for (std::string& text : paragraphsOf(recipe.instructions)) {
    // Filled a member at a time: built from an initializer list, the steps
    // took 14 M of the 129 M instructions of a JSON export of 999 recipes.
    nlohmann::ordered_json step = nlohmann::ordered_json::object();
    step["@type"] = "HowToStep";
    step["text"] = std::move(text);
    steps.push_back(std::move(step));
  }
  object["recipeInstructions"] = std::move(steps);
  // The object as the array's dump places it, each line two further in:
  // dumped inside an array of its own, whose brackets are cut off.
  nlohmann::ordered_json alone = nlohmann::ordered_json::array();
  alone.push_back(std::move(object));
  const std::string dumped =
      alone.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  static constexpr std::size_t kOpen = 2, kClose = 2;  // "[\n" and "\n]"
  std::string out = first ? "[\n" : ",\n";
  out.append(dumped, kOpen, dumped.size() - kOpen - kClose);
  return out;
}

std::string writeSchemaOrgEnd(bool none) { return none ? "[]\n" : "\n]\n"; }

std::string writeSchemaOrg(const std::vector<PlainRecipe>& recipes) {
  std::string out;
  for (std::size_t i = 0; i < recipes.size(); ++i) out += writeSchemaOrgElement(recipes[i], i == 0);
  return out + writeSchemaOrgEnd(recipes.empty());
}

}  // namespace kitchora::interchange
