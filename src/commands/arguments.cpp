#include "commands/arguments.h"

#include "commands/command.h"

namespace kitchora {

std::optional<std::string> ParsedArguments::value(const std::string& option) const {
  auto it = values.find(option);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

ParsedArguments parseArguments(const std::vector<std::string>& args,
                               const std::set<std::string>& flags,
                               const std::set<std::string>& valued) {
  ParsedArguments parsed;
  bool optionsOver = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsOver || arg == "-" || arg.empty() || arg[0] != '-') {
      parsed.words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsOver = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (flags.count(name)) {
      if (equals != std::string::npos) throw UsageError("option '" + name + "' takes no value");
      parsed.flags.insert(name);
    } else if (valued.count(name)) {
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (value.empty()) throw UsageError("option '" + name + "' needs a value");
      parsed.values[name] = value;
    } else {
      throw UsageError("unknown option '" + name + "'");
    }
  }
  return parsed;
}

int wholeNumberArgument(const std::string& text, const std::string& what, int low, int high) {
  std::size_t used = 0;
  long value = 0;
  bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                text.size() <= 9;
  if (digits) value = std::stol(text, &used);
  if (!digits || value < low || value > high) {
    throw UsageError(what + " '" + text + "' is not a whole number from " + std::to_string(low) +
                     " to " + std::to_string(high));
  }
  return static_cast<int>(value);
}

int recipeNumberArgument(const std::string& text) {
  return wholeNumberArgument(text, "recipe number", 1, 999999999);
}

}  // namespace kitchora
