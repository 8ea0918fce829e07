#pragma once
// A command's own options and words: `--flag`, `--name VALUE` or
// `--name=VALUE`, and the rest in order. "--" ends the options.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kitchora {

struct ParsedArguments {
  std::set<std::string> flags;                  // the flags given
  std::map<std::string, std::string> values;    // option to its (last) value
  std::vector<std::string> words;               // everything else, in order

  bool has(const std::string& flag) const { return flags.count(flag) > 0; }
  std::optional<std::string> value(const std::string& option) const;
};

// Throws UsageError for an option the command does not take, or one that
// lacks its value. "-" alone is a word (standard input).
ParsedArguments parseArguments(const std::vector<std::string>& args,
                               const std::set<std::string>& flags,
                               const std::set<std::string>& valued);

// A recipe number or a servings count as a command line gives it: a whole
// number from `low` to `high`. Throws UsageError naming `what`.
int wholeNumberArgument(const std::string& text, const std::string& what, int low, int high);

// A recipe number: a whole number from 1. Whether it is on file is the
// command's to say (status 1), not a usage error.
int recipeNumberArgument(const std::string& text);

}  // namespace kitchora
