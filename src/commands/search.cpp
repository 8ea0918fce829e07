// kitchora search: the recipes whose name, ingredients or instructions hold
// every word, those that match in the name first.
#include <algorithm>
#include <ostream>

#include "commands/arguments.h"
#include "commands/command.h"
#include "commands/recipe_output.h"
#include "commands/search_text.h"
#include "base/cp437.h"
#include "base/text.h"
#include "store/data_files.h"
#include "store/ingredients.h"
#include "store/records.h"

namespace kitchora {

namespace {

enum class Where { name = 0, ingredients = 1, instructions = 2, none = 3 };

const char* whereName(Where w) {
  switch (w) {
    case Where::name: return "name";
    case Where::ingredients: return "ingredients";
    case Where::instructions: return "instructions";
    case Where::none: break;
  }
  return "";
}

// A match is its place and its number alone: a heading read for each as it
// matched would hold a whole recipe's slots (about 4 KB) until the end.
struct Match {
  Where where;
  int number;
};

// The recipe's three fields folded for the search, in buffers kept from one
// recipe to the next, straight from its two records: each field as a
// script is shown it (trailing blanks and NULs off, a quantity of blanks as
// one blank), with no copy of the recipe made on the way. A field is folded
// only when the match asks for it: most recipes that match do so in their
// ingredients, and their instructions, the longest field, are never read.
class FoldedRecipe {
 public:
  // `plainWords`: no word holds a blank, a NUL or the slots' terminator.
  FoldedRecipe(DataFiles& files, bool plainWords) : files_(files), plainWords_(plainWords) {}

  void start(int n) {
    n_ = n;
    folded_ = 0;
  }

  const std::string& field(Where where) {
    const int f = static_cast<int>(where);
    if ((folded_ & (1u << f)) == 0) {
      fold(where, fields_[f]);
      folded_ |= 1u << f;
    }
    return fields_[f];
  }

 private:
  void fold(Where where, std::string& out) {
    static constexpr std::string_view kTrailing{" \0", 2};
    out.clear();
    if (where == Where::ingredients) {
      files_.readRecord(kIngredientChannel, n_);
      const RecordImage& record = files_.image(kIngredientChannel);
      if (plainWords_) {
        // Such a word is in a line exactly when it is in one of the line's
        // slots, so the packed slots of the list's lines are folded as they
        // lie, a field after another, with no unpacking.
        const std::string_view qty = record.view(IngredientRecord::packedQty);
        const std::size_t lines = filledSlots(qty);
        const std::size_t inA = std::min<std::size_t>(lines, kSlotsPerColumn);
        appendFolded(out, packedSlots(qty, lines));
        out += '\n';
        appendFolded(out, packedSlots(record.view(IngredientRecord::packedMeas), lines));
        out += '\n';
        appendFolded(out, packedSlots(record.view(IngredientRecord::packedIngrA), inA));
        out += '\n';
        appendFolded(out, packedSlots(record.view(IngredientRecord::packedIngrB), lines - inA));
        return;
      }
      unpackIngredients(files_.image(kIngredientChannel), qty_, meas_, ingredient_);
      for (std::size_t k = 0; k < qty_.size() && !qty_[k].empty(); ++k) {
        const std::string_view q = trimRight(qty_[k], kTrailing);
        appendFolded(out, q.empty() ? std::string_view(" ") : q);
        out += ' ';
        appendFolded(out, trimRight(meas_[k], kTrailing));
        out += ' ';
        appendFolded(out, trimRight(ingredient_[k], kTrailing));
        out += '\n';
      }
      return;
    }
    // The name and the instructions are both in the header, read once.
    if ((folded_ & headerRead) == 0) {
      files_.readRecord(kRecipeChannel, n_);
      folded_ |= headerRead;
    }
    const RecordImage& header = files_.image(kRecipeChannel);
    if (where == Where::name) {
      appendFolded(out, trimRight(header.view(RecipeRecord::name), kTrailing));
      return;
    }
    for (int line = 1; line <= kInstructionLines; ++line) {
      appendFolded(out, trimRight(header.view(RecipeRecord::instruction(line)), kTrailing));
      out += '\n';
    }
  }

  static constexpr unsigned headerRead = 1u << 3;
  DataFiles& files_;
  const bool plainWords_;
  int n_ = 0;
  unsigned folded_ = 0;  // a bit for each field folded for recipe n_, and one for its header
  std::string fields_[3];
  Slots qty_, meas_, ingredient_;
};

// Where a recipe matches: the first of its name, ingredients and
// instructions that holds every word; when the words are spread over them,
// the furthest that one of the words needs.
Where matchRecipe(FoldedRecipe& r, const std::vector<std::string>& words) {
  auto holds = [&](int f, const std::string& w) {
    return std::string_view(r.field(static_cast<Where>(f))).find(w) != std::string_view::npos;
  };
  for (int f = 0; f < 3; ++f) {
    if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return holds(f, w); }))
      return static_cast<Where>(f);
  }
  int furthest = 0;
  for (const std::string& w : words) {
    int first = 3;
    for (int f = 0; f < 3 && first == 3; ++f) {
      if (holds(f, w)) first = f;
    }
    if (first == 3) return Where::none;
    furthest = std::max(furthest, first);
  }
  return static_cast<Where>(furthest);
}

}  // namespace

const OptionTable& searchOptions() {
  static const OptionTable table("search", {
      {.name = "--json",
       .help = "a JSON array: the fields of list and matchedIn\n"
               "(name, ingredients or instructions)"},
  });
  return table;
}

int searchCommand(CommandEnv& env, const std::vector<std::string>& args) {
  ParsedArguments a = parseArguments(args, searchOptions());
  std::vector<std::string> words;
  for (const std::string& word : a.words) {
    std::string folded = foldedUtf8(word);
    if (!folded.empty()) words.push_back(folded);
  }
  if (words.empty()) throw UsageError("give a word to search for");

  RecipeFiles store(env.folder);
  std::vector<Match> matches;
  // The packed slots serve for words that hold none of what separates the
  // slots and lines, as long as a blank, a NUL and the terminator fold to
  // characters of that kind too (a NUL folds to a blank, as it is shown).
  static constexpr std::string_view kSeparators{" \n\0~", 4};
  std::string separators;
  appendFolded(separators, std::string_view(" \0~", 3));
  const bool plainWords = separators.find_first_not_of(kSeparators) == std::string::npos &&
                          std::none_of(words.begin(), words.end(), [](const std::string& w) {
                            return w.find_first_of(kSeparators) != std::string::npos;
                          });
  FoldedRecipe folded(store.files(), plainWords);
  for (int n = 1; n <= store.recipeCount(); ++n) {
    folded.start(n);
    Where where = matchRecipe(folded, words);
    if (where != Where::none) matches.push_back({where, n});
  }
  std::stable_sort(matches.begin(), matches.end(),
                   [](const Match& x, const Match& y) { return x.where < y.where; });
  if (a.has("--json")) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Match& m : matches) {
      nlohmann::ordered_json doc = recipeHeadingJson(store.readHeading(m.number));
      doc["matchedIn"] = whereName(m.where);
      list.push_back(doc);
    }
    writeJson(env.out, list);
  } else {
    for (const Match& m : matches) {
      env.out << recipeListLine(store.readHeading(m.number)) << "  in " << whereName(m.where)
              << "\n";
    }
    env.out.flush();
  }
  return matches.empty() ? kStatusNotFound : kStatusDone;
}

}  // namespace kitchora
