// The pieces the commands for scripts are made of: the command line around a
// command, their own arguments and help, kitchen numbers, and text as search
// folds it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "commands/arguments.h"
#include "commands/command.h"
#include "commands/search_text.h"
#include "kitchen/kitchen_number.h"
#include "app/options.h"
#include "base/utf8.h"
#include "support/command_run.h"
#include "support/headless.h"
#include "support/recipes_fixture.h"
#include "support/memory_file_system.h"

namespace kitchora {
namespace {

TEST(CommandLine, GlobalOptionsBeforeOrAfterTheCommand) {
  CommandLine a = splitCommandLine({"--data", "d", "list", "--class", "3", "--printer=p.txt"});
  EXPECT_EQ(a.options.dataFolder, "d");
  EXPECT_EQ(a.options.printer, "p.txt");
  EXPECT_EQ(a.command, "list");
  EXPECT_EQ(a.commandArgs, (std::vector<std::string>{"--class", "3"}));
  CommandLine b = splitCommandLine({"show", "2", "--help", "--", "--data", "x"});
  EXPECT_EQ(b.options.dataFolder, ".");
  EXPECT_EQ(b.commandArgs, (std::vector<std::string>{"2", "--help", "--", "--data", "x"}));
  EXPECT_TRUE(splitCommandLine({"--help"}).options.help);
  EXPECT_THROW(splitCommandLine({"--frob", "list"}), OptionError);
  EXPECT_THROW(parseOptions({"list"}), OptionError);
}

TEST(CommandArguments, RecipeNumbers) {
  for (const char* bad : {"0", "-1", "1.5", "x", "", "1e3"}) {
    EXPECT_THROW(recipeNumberArgument(bad), UsageError) << bad;
  }
  EXPECT_EQ(recipeNumberArgument("0012"), 12);
}

// One reading of a number for every command: a word is a number, or not,
// wherever it stands.
TEST(CommandArguments, OneParserForEveryNumber) {
  const struct {
    const char* word;
    std::optional<double> number;
    std::optional<int> whole;  // as a servings count, 1 to 999
  } cases[] = {
      {"5", 5, 5},          {"05", 5, 5},       {"5.0", 5, 5},      {"+5", 5, 5},
      {"5.5", 5.5, {}},     {".5", 0.5, {}},    {"5.", 5, 5},       {"-2", -2, {}},
      {"0", 0, {}},         {"1000", 1000, {}}, {"abc", {}, {}},    {"", {}, {}},
      {"-", {}, {}},        {".", {}, {}},      {"1e3", {}, {}},    {"inf", {}, {}},
      {"nan", {}, {}},      {" 5", {}, {}},     {"5 ", {}, {}},     {"5x", {}, {}},
      {"1.2.3", {}, {}},    {"--5", {}, {}},    {"0x10", {}, {}},
      {"99999999999999999999", 1e20, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(commandLineNumber(c.word), c.number);
    if (c.whole) {
      EXPECT_EQ(wholeNumberArgument(c.word, "servings", 1, 999), *c.whole);
    } else {
      EXPECT_THROW(wholeNumberArgument(c.word, "servings", 1, 999), UsageError);
    }
    if (c.number) {
      EXPECT_EQ(codeArgument(c.word, "class code"), static_cast<float>(*c.number));
    } else {
      EXPECT_THROW(codeArgument(c.word, "class code"), UsageError);
    }
  }
}

TEST(CommandArguments, WordsInMessagesAreCutAfter200Characters) {
  const std::string e = "\xC3\xA9";  // é, two bytes and one character
  const struct {
    std::string word, shown;
  } cases[] = {
      {"", ""},
      {"leek", "leek"},
      {std::string(200, 'x'), std::string(200, 'x')},
      {std::string(201, 'x'), std::string(200, 'x') + "..."},
      {std::string(120000, '9'), std::string(200, '9') + "..."},
      // Cut between characters, never inside one.
      {std::string(199, 'x') + e + e, std::string(199, 'x') + e + "..."},
      {[&] { std::string t; for (int i = 0; i < 200; ++i) t += e; return t; }(),
       [&] { std::string t; for (int i = 0; i < 200; ++i) t += e; return t; }()},
  };
  for (const auto& c : cases) EXPECT_EQ(shownArgument(c.word), c.shown) << c.word.size();
  try {
    recipeNumberArgument(std::string(120000, 'x'));
    FAIL() << "no usage error";
  } catch (const UsageError& error) {
    EXPECT_LT(std::string(error.what()).size(), 300u);
  }
}

TEST(KitchenNumber, FractionsAsACookWritesThem) {
  const std::pair<double, const char*> cases[] = {
      {0.75, "3/4"},   {1.5, "1 1/2"}, {2, "2"},       {0.5 + 0.25, "3/4"}, {1.0 / 3, "1/3"},
      {2.6667, "2 2/3"}, {0.125, "1/8"}, {0.999, "1"},  {0.2, "0.2"},         {1.234, "1.23"},
      {-1.5, "-1 1/2"}, {0, "0"},       {250, "250"},  {0.005, "0"},
      {1e20, "100000000000000000000"},  {-1e20, "-100000000000000000000"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(kitchenNumber(value), text) << value;
}

TEST(SearchText, CaseAndAccentsFoldAway) {
  EXPECT_EQ(foldUtf8ForSearch("Crème BRÛLÉE"), U"creme brulee");
  EXPECT_EQ(foldForSearch("Cr\x8Ame br\x96l\x82" "e"), U"creme brulee");  // CP437
  EXPECT_EQ(foldUtf8ForSearch("Straße Œuf"), U"strasse oeuf");
  EXPECT_EQ(foldUtf8ForSearch("ƒ ª º Æ ÿ Ø"), U"f a o ae y o");
  EXPECT_EQ(foldUtf8ForSearch("Σ \xC3(x"), U"Σ \uFFFD(x") << "no accent, or no UTF-8";
}

// The search folds a recipe a byte table at a time; the code point fold is
// its oracle, over every byte and over runs that mix them.
TEST(SearchText, TheByteFoldIsTheCodePointFoldInUtf8) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  std::string mixed;
  unsigned seed = 7;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Mostly plain text, as recipes are, with every other byte among it.
    const unsigned r = (seed >> 16) & 0xFF;
    mixed += static_cast<char>(r < 160 ? "parsley butter, 2 cup"[r % 21] : r);
  }
  for (const std::string& text : {every, mixed, std::string(), std::string("ABC")}) {
    std::string folded = "kept:";
    appendFolded(folded, text);
    EXPECT_EQ(folded, "kept:" + encodeUtf8(foldForSearch(text)));
  }
  EXPECT_EQ(foldedUtf8("Crème BRÛLÉE"), "creme brulee");
}

// A word found in an ingredient list: a word without blanks is looked for in
// the packed slots, any other in the lines put together; either way only the
// lines before the first empty quantity count, and a word never runs from
// one slot into the next.
TEST(Search, IngredientsAreTheLinesUpToTheFirstEmptyQuantity) {
  testkit::DialogueRig rig;
  std::vector<std::string> qty(12, "1"), meas(12, "cup"), ingredient(12, "water");
  ingredient[1] = "Butter";
  ingredient[11] = "saffron";  // the second column of slots
  rig.addRecipe(testkit::StoredRecipe{.name = "Long", .qty = qty, .meas = meas, .ingredient = ingredient});
  rig.addRecipe(testkit::StoredRecipe{.name = "Short",
                                      .qty = {"2", "", "3"},
                                      .meas = {"tbsp", "", "cup"},
                                      .ingredient = {"oil", "", "saffron"}});  // left behind the end
  const struct {
    std::vector<std::string> words;
    std::string out;
  } cases[] = {
      {{"saffron"}, "Long"},
      {{"BUTTER", "cup"}, "Long"},
      {{"cup water"}, "Long"},           // across the slots of a line
      {{"tbsp oil"}, "Short"},
      {{"2 tbsp"}, "Short"},
      {{"cupwater"}, ""},                // slots are not run together
      {{"cup~water"}, ""},               // nor joined by their terminators
      {{"watercup"}, ""},
      {{"oil", "saffron"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    Outcome r = runIn(rig.fs, "search", c.words);
    EXPECT_EQ(r.status, c.out.empty() ? kStatusNotFound : kStatusDone) << r.err;
    if (!c.out.empty()) {
      EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("in ingredients"), std::string::npos) << r.out;
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    } else {
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST(Commands, EveryCommandHasHelpNamingItself) {
  for (const Command& c : commands()) {
    EXPECT_EQ(commandHelp(c).rfind("Usage: kitchora " + std::string(c.name), 0), 0u) << c.name;
    EXPECT_EQ(c.options().owner(), c.name);
    EXPECT_NE(commandsOverview().find(std::string(c.name)), std::string::npos);
  }
}

// The long options a text names: "--sub-class", not "sub-class" or "---".
std::set<std::string> optionsNamed(const std::string& text) {
  std::set<std::string> found;
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    const bool starts = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                                     text[at - 1] == '-');
    std::size_t end = at + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                 std::isdigit(static_cast<unsigned char>(text[end])) ||
                                 text[end] == '-')) {
      ++end;
    }
    if (starts && end > at + 2 && std::islower(static_cast<unsigned char>(text[at + 2]))) {
      found.insert(text.substr(at, end - at));
    }
  }
  return found;
}

// The usage lines and paragraphs are written by hand: they may name only
// options the command takes, or global ones.
TEST(Commands, HelpNamesOnlyOptionsOfItsTableOrGlobalOnes) {
  for (const Command& c : commands()) {
    for (const std::string& option : optionsNamed(commandHelp(c))) {
      EXPECT_TRUE(c.options().find(option) || globalOptions().find(option))
          << c.name << " --help names " << option << ", which is in neither table";
    }
  }
}

TEST(Commands, AMistypedNameGetsTheNearestKnownOne) {
  const struct {
    std::string command;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"lsit", {}, "kitchora: unknown command 'lsit' (did you mean 'list'?)\n"},
      {"frobnicate", {}, "kitchora: unknown command 'frobnicate' (try --help)\n"},
      {"list", {"--jsno"}, "kitchora list: unknown option '--jsno' (did you mean '--json'?)\n"},
      {"export", {"--outptu=x"},
       "kitchora export: unknown option '--outptu' (did you mean '--output'?)\n"},
      // Global options stand behind a command too.
      {"list", {"--printr", "p.txt"},
       "kitchora list: unknown option '--printr' (did you mean '--printer'?)\n"},
      // But --version does not: there it is the command's, which has none.
      {"list", {"--versio"},
       "kitchora list: unknown option '--versio' (try kitchora list --help)\n"},
      {"list", {"--frobnicate"},
       "kitchora list: unknown option '--frobnicate' (try kitchora list --help)\n"},
      {"print", {"1", "--servings"},
       "kitchora print: option '--servings' needs a value (try kitchora print --help)\n"},
  };
  MemoryFileSystem folder;
  for (const auto& c : cases) {
    Outcome r = runIn(folder, c.command, c.args);
    EXPECT_EQ(r.status, kStatusUsage) << c.command;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// Every option of every command's table, run through runCommand on a store
// that has what each needs. A command that asks for an option its table
// lacks ends in an internal error here, whichever option path asks.
class EveryOption : public ::testing::Test {
 protected:
  static constexpr const char* kRecipe =
      "MMMMM----- Recipe via Meal-Master (tm) v8.05\n"
      "\n"
      "      Title: Leek soup\n"
      " Categories: Soups, Classic\n"
      "      Yield: 2 servings\n"
      "\n"
      "      3       leeks\n"
      "      1 c     cream\n"
      "\n"
      "  Sweat the leeks, add water, simmer.\n"
      "\n"
      "MMMMM\n";

  void SetUp() override {
    char pattern[] = "/tmp/kitchora-options-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch = pattern;
    std::ofstream(scratch + "/empty.txt").flush();
    Outcome r = runIn(folder, "import", {"-"}, kRecipe);
    ASSERT_EQ(r.status, kStatusDone) << r.err;
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  // A value for each placeholder a table uses. A file read in (a plan, an
  // aisle list) is an empty one, which serves as either.
  std::optional<std::string> sample(const OptionSpec& option) const {
    const std::string_view placeholder = option.valueName;
    if (placeholder == "CODE") return "1";
    if (placeholder == "N") return "3";
    if (placeholder == "FILE" && kReadIn.count(option.name)) return scratch + "/empty.txt";
    if (placeholder == "FILE") return scratch + "/out.txt";
    if (placeholder == "TEXT") return "A Title";
    return std::nullopt;
  }
  static inline const std::set<std::string_view> kReadIn = {"--from", "--aisles"};

  MemoryFileSystem folder;
  std::string scratch;
};

TEST_F(EveryOption, RunsThroughItsCommand) {
  // Words each command works with: the base every option is added to.
  const std::map<std::string_view, std::vector<std::string>> base = {
      // The same recipe each time: --duplicates lets it in again.
      {"export", {}},     {"import", {"-", "--duplicates"}},   {"list", {}},
      {"show", {"1"}},    {"search", {"leek"}}, {"shop", {"1"}},
      {"print", {"1", "--servings", "2"}}, {"book", {"--output", scratch + "/book.pdf"}},
  };
  for (const Command& c : commands()) {
    ASSERT_TRUE(base.count(c.name)) << "no words to run " << c.name << " with";
    std::vector<std::vector<std::string>> runs = {{}};
    for (const OptionSpec& option : c.options().options()) {
      if (option.name == "--help") continue;
      const std::string name(option.name);
      if (option.closed()) {
        for (const OptionValue& v : option.values) runs.push_back({name, std::string(v.text)});
      } else if (option.takesValue()) {
        std::optional<std::string> value = sample(option);
        ASSERT_TRUE(value) << "no sample value for " << option.valueName << " of " << name;
        runs.push_back({name, *value});
      } else {
        runs.push_back({name});
      }
    }
    for (const std::vector<std::string>& extra : runs) {
      std::vector<std::string> args = base.at(c.name);
      args.insert(args.end(), extra.begin(), extra.end());
      SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(args));
      Outcome r = runIn(folder, std::string(c.name), args, kRecipe);
      EXPECT_EQ(r.status, kStatusDone) << r.err;
      EXPECT_EQ(r.err.find("internal error"), std::string::npos) << r.err;
    }
  }
}
// The status of each kind of outcome, as grep has it: 0 done, 1 nothing
// found, 2 every error; an error says why in one line, nothing found may
// say nothing.
TEST_F(EveryOption, StatusesAsGrepHasThem) {
  Options lostPrinter;
  lostPrinter.printer = scratch + "/no such folder/printer.txt";
  const struct {
    std::string command;
    std::vector<std::string> args;
    int status;
    std::string err;  // what the message holds; "" for no message
    std::string input = "";
    Options options = {};
  } cases[] = {
      {"list", {}, 0, ""},
      {"list", {"--class", "1.0"}, 0, ""},
      {"list", {"--class", "77"}, 1, ""},
      {"list", {"--class", "abc"}, 2, "kitchora list: class code 'abc' is not a number"},
      {"list", {"--sub-class", ""}, 2, "needs a value"},
      {"show", {"1"}, 0, ""},
      {"show", {"2"}, 1, "kitchora show: recipe 2 is not on file (1 recipes)"},
      {"show", {"abc"}, 2, "recipe number 'abc' is not a whole number"},
      {"show", {"1", "--servings", "abc"}, 2, "servings 'abc' is not a whole number"},
      {"search", {"leek"}, 0, ""},
      {"search", {"caviar"}, 1, ""},
      {"shop", {"1:4"}, 0, ""},
      {"shop", {"2"}, 1, "recipe 2 is not on file"},
      {"shop", {"1:abc"}, 2, "servings 'abc' is not a whole number"},
      {"export", {"1"}, 0, ""},
      {"export", {"2"}, 1, "recipe 2 is not on file"},
      {"export", {"abc"}, 2, "recipe number 'abc' is not a whole number"},
      {"print", {"1", "--servings", "abc"}, 2, "servings 'abc' is not a whole number"},
      {"print", {"1", "--servings", "2"}, 2, "no such folder", "", lostPrinter},
      {"import", {"--duplicates", "-"}, 0, "kitchora import: imported 1 recipe,", kRecipe},
      {"import", {"-"}, 1, "already on file", kRecipe},
      {"import", {"-"}, 1, "kitchora import: nothing imported", "no recipe here\n"},
      {"import", {scratch + "/missing.mmf"}, 2, "missing.mmf: No such file or directory"},
      {"import", {"--class", "abc", "-"}, 2, "class code 'abc' is not a number", kRecipe},
      {"import", {"--class", "77", "-"}, 2, "kitchora import: class 77: not on file", kRecipe},
      {"frobnicate", {}, 2, "unknown command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + ::testing::PrintToString(c.args));
    MemoryFileSystem copy;
    for (const std::string& name : folder.listNames()) copy.setContents(name, folder.contents(name));
    Outcome r = runIn(copy, c.command, c.args, c.input, c.options);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // Every line of a message stands behind the program's name.
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("kitchora", 0), 0u);
  }
}

TEST_F(EveryOption, ExportToDashIsStandardOutput) {
  Outcome plain = runIn(folder, "export", {"1"});
  Outcome dashed = runIn(folder, "export", {"--output", "-", "1"});
  Outcome joined = runIn(folder, "export", {"--output=-", "1"});
  ASSERT_EQ(plain.status, kStatusDone) << plain.err;
  EXPECT_NE(plain.out.find("Leek soup"), std::string::npos);
  for (const Outcome& r : {dashed, joined}) {
    EXPECT_EQ(r.status, kStatusDone) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "");
  }
  // Cooklang, one recipe a file, writes a folder for --output; - is still
  // standard output.
  Outcome cook = runIn(folder, "export", {"--format", "cooklang", "1"});
  Outcome cookDashed = runIn(folder, "export", {"--format", "cooklang", "--output", "-", "1"});
  EXPECT_EQ(cook.status, kStatusDone) << cook.err;
  EXPECT_FALSE(cook.out.empty());
  EXPECT_EQ(cookDashed.status, kStatusDone) << cookDashed.err;
  EXPECT_EQ(cookDashed.out, cook.out);
  EXPECT_FALSE(folder.exists("-"));
  EXPECT_FALSE(std::filesystem::exists("-"));
}

// A recipe number past the store is told the same way by each command that
// takes one, and nothing is shown or written.
TEST_F(EveryOption, ARecipeNotOnFileIsToldAndNothingIsDone) {
  const std::string before = folder.contents("RECIPE.DAT");
  const std::pair<const char*, std::vector<std::string>> runs[] = {
      {"show", {"2"}}, {"print", {"2", "--servings", "2"}}, {"export", {"2"}}, {"shop", {"1", "2"}}};
  for (const auto& [command, args] : runs) {
    Outcome r = runIn(folder, command, args);
    EXPECT_EQ(r.status, kStatusNotFound) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err, std::string("kitchora ") + command + ": recipe 2 is not on file (1 recipes)\n");
    EXPECT_FALSE(folder.exists("PRINTER.TXT")) << command;
  }
  EXPECT_EQ(folder.contents("RECIPE.DAT"), before);
}

}  // namespace
}  // namespace kitchora
