// kitchora import as a script meets it: a collection with bad parts in it,
// limits on what it reads, and a status that says whether the recipes went
// in, whatever the disk does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "commands/command.h"
#include "support/faulty_file_system.h"
#include "store/journal.h"
#include "store/records.h"
#include "support/memory_file_system.h"

namespace kitchora {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(FileSystem& folder, const std::string& name, const std::vector<std::string>& args,
            const std::string& input = "", bool terminal = false) {
  Options options;
  std::istringstream in(input);
  std::ostringstream out, err;
  CommandEnv env{options, folder, in, out, err, terminal, globalOptionsBehindCommand()};
  const int status = runCommand(env, name, args);
  return {status, out.str(), err.str()};
}

std::string mealMaster(const std::string& title, const std::string& yield,
                       const std::string& ingredients = "      1 c     water\n") {
  return "MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: " + title +
         "\n Categories: Soups\n      Yield: " + yield + "\n\n" + ingredients +
         "\n  Boil.\n\nMMMMM\n";
}

const std::string kGood = mealMaster("Leek soup", "2 servings");
const std::string kNamelessStub = R"({"@context": "https://schema.org", "@type": "Recipe",
                                      "recipeIngredient": ["1 egg"]})";

class Import : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kitchora-import-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = scratch + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string recipesOnFile(MemoryFileSystem& folder) { return run(folder, "list", {}).out; }
  // A folder of its own in the scratch folder, holding these files.
  std::string folderOf(const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string path = scratch + "/folder" + std::to_string(++folders);
    std::filesystem::create_directory(path);
    for (const auto& [name, bytes] : files) std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    return path;
  }
  int folders = 0;

  std::string scratch;
};

// One input that cannot be read skips itself, named with its reason; the
// rest goes in. With --strict nothing does.
TEST_F(Import, AnUnreadableInputSkipsOnlyItself) {
  const std::string good = file("good.mmf", kGood);
  const std::string stub = file("stub.json", kNamelessStub);
  const std::string junk = file("junk.txt", "no recipe here\n");
  const std::string broken = file("broken.json", "[{\"@type\": \"Recipe\", \"name\": \"Pie\"");
  const struct {
    std::vector<std::string> args;
    int status;
    int recipes;                     // on file afterwards
    std::vector<std::string> said;   // in the messages
  } cases[] = {
      {{good, stub}, 0, 1, {"stub.json: skipped: ", "has no name", "imported 1 recipe"}},
      {{junk, good, broken}, 0, 1,
       {"junk.txt: skipped: in none of the formats import reads", "broken.json: skipped: not valid JSON"}},
      {{"--strict", good, stub}, 1, 0, {"stub.json: skipped: ", "nothing imported (--strict)"}},
      {{stub, junk}, 1, 0, {"nothing imported"}},
      {{good, scratch + "/missing.mmf"}, 2, 0, {"missing.mmf: No such file", "nothing imported"}},
      // A folder is read file by file; one in no format is named, and no fault.
      {{folderOf({{"a.mmf", kGood}, {"notes.txt", "no recipe here\n"}})}, 0, 1,
       {"notes.txt: in none of the formats import reads, left out", "imported 1 recipe"}},
      {{folderOf({})}, 1, 0, {"nothing imported"}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem folder;
    std::vector<std::string> args = c.args;
    Outcome r = run(folder, "import", args);
    EXPECT_EQ(r.status, c.status) << r.err;
    for (const std::string& s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
    const std::string listed = recipesOnFile(folder);
    EXPECT_EQ(static_cast<int>(std::count(listed.begin(), listed.end(), '\n')), c.recipes)
        << listed;
  }
}

// What a folder holds besides files is not gone into or followed, and not
// passed over without a word: each is named as left out, in the report and
// in its file, and is no fault.
TEST_F(Import, AFolderNamesWhatItLeavesOut) {
  const std::string path = folderOf({{"a.mmf", kGood}});
  std::filesystem::create_directory(path + "/more");
  std::ofstream(path + "/more/b.mmf") << mealMaster("Pea soup", "4");
  std::filesystem::create_symlink(path + "/more/b.mmf", path + "/b.mmf");
  const std::string report = scratch + "/report.jsonl";
  MemoryFileSystem folder;
  Outcome r = run(folder, "import", {"--strict", "--report", report, path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(path + "/b.mmf: a symbolic link to a regular file, left out\n"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find(path + "/more: a folder, left out\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("imported 1 recipe"), std::string::npos) << r.err;
  std::ifstream in(report);
  std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("\"what\":\"a folder, left out\""), std::string::npos) << lines;
}

// A dry run names every input, the good ones too, and what would block a
// --strict import.
TEST_F(Import, ADryRunReportsEveryInput) {
  const std::string good = file("good.mmf", kGood + mealMaster("Pea soup", "4"));
  const std::string stub = file("stub.json", kNamelessStub);
  MemoryFileSystem folder;
  Outcome r = run(folder, "import", {"--dry-run", good, stub});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("good.mmf: 2 recipes read\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("stub.json: skipped: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("an import with --strict would import nothing"), std::string::npos);
  EXPECT_NE(r.out.find("would import 2 recipes"), std::string::npos);
  EXPECT_TRUE(folder.listNames().empty());
}

// What a recipe cannot be stored with skips it, with the reason; what it
// can be stored without is said.
TEST_F(Import, RecipesSkippedOrChangedSaySo) {
  const struct {
    std::string yield;
    std::string said;
    bool imported;
  } cases[] = {
      {"-5", "skipped: its yield \"-5\" is a negative number of servings", false},
      {"1 loaf", "its yield \"1 loaf\" is no number of servings, so servings are 0", true},
      {"120", "skipped: its yield of 120 servings is more than the store holds", false},
  };
  for (const auto& c : cases) {
    MemoryFileSystem folder;
    Outcome r = run(folder, "import", {"-"}, mealMaster("Bread", c.yield));
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.status, c.imported ? 0 : 1) << r.err;
  }
}

// Beyond a hundred cut lines for one recipe the report counts the rest.
TEST_F(Import, CutLinesBeyondAHundredAreCounted) {
  std::string lines;
  for (int k = 0; k < 1020; ++k) lines += "      1 c     water\n";
  MemoryFileSystem folder;
  Outcome r = run(folder, "import", {"-"}, mealMaster("Long", "2", lines));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\"Long\": and 900 more lines cut\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1000 cuts"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 102) << r.err;
}

// A terminal shows the first lines and the summary; --report FILE has every
// line as a JSON object.
TEST_F(Import, TheReportOnATerminalAndInAFile) {
  std::string many;
  for (int k = 0; k < 30; ++k) many += mealMaster("A very long name for a soup, number " +
                                                  std::to_string(k), "2");
  const std::string report = scratch + "/report.jsonl";
  MemoryFileSystem folder;
  Outcome r = run(folder, "import", {"--report", report, "-", file("stub.json", kNamelessStub)},
                  many, true);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 20 + 2) << r.err;
  EXPECT_NE(r.err.find("... and 11 more lines (--report FILE writes every one)\n"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("imported 30 recipes"), std::string::npos) << r.err;
  std::ifstream in(report);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[0]["recipe"], "");
  EXPECT_NE(lines[0]["what"].get<std::string>().find("skipped: "), std::string::npos);
  EXPECT_EQ(lines[1]["file"], "standard input");
  EXPECT_EQ(lines[1]["recipe"], "A very long name for a soup, number 0");
  EXPECT_EQ(lines[1]["field"], "name");
  EXPECT_EQ(lines[1]["what"], "cut");
  EXPECT_EQ(lines[1]["characters"], 6);
  // Not on a terminal, every line.
  MemoryFileSystem other;
  Outcome piped = run(other, "import", {"-"}, many);
  EXPECT_EQ(std::count(piped.err.begin(), piped.err.end(), '\n'), 30 + 1) << piped.err;
}

// No input is larger than 64 MB and no recipe than 1 MB; an endless input
// stops at the limit.
TEST_F(Import, InputsAndRecipesBeyondTheLimitsAreRefused) {
  MemoryFileSystem folder;
  const std::string endless((std::size_t{64} << 20) + 1, '\0');
  Outcome r = run(folder, "import", {"-"}, endless);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("standard input: larger than 64 MB"), std::string::npos) << r.err;
  EXPECT_TRUE(folder.listNames().empty());

  std::string huge;
  while (huge.size() <= (std::size_t{11} << 17)) huge += "  Stir it well and often, never let it catch.\n";
  Outcome big = run(folder, "import", {"-"}, kGood + mealMaster("Essay", "2", "      1 c     water\n\n" + huge));
  EXPECT_EQ(big.status, 0) << big.err;
  EXPECT_NE(big.err.find("\"Essay\": skipped: it holds more than 1 MB of text"), std::string::npos)
      << big.err;
  EXPECT_NE(big.err.find("imported 1 recipe, skipped 1"), std::string::npos) << big.err;
}

// A recipe equal to one on file, or to one before it in the same import,
// is skipped as already on file; --duplicates keeps it.
TEST_F(Import, DuplicatesAreSkippedUnlessKept) {
  const std::string twice = kGood + mealMaster("Pea soup", "4") + kGood;
  const struct {
    std::vector<std::string> args;
    int status;
    int recipes;  // on file after both imports
    std::string said;
  } cases[] = {
      {{"-"}, 1, 2, "\"Leek soup\": skipped: already on file"},
      {{"--duplicates", "-"}, 0, 6, "imported 3 recipes"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem folder;
    Outcome first = run(folder, "import", c.args, twice);
    EXPECT_EQ(first.status, 0) << first.err;
    Outcome again = run(folder, "import", c.args, twice);
    EXPECT_EQ(again.status, c.status) << again.err;
    EXPECT_NE(again.err.find(c.said), std::string::npos) << again.err;
    const std::string listed = recipesOnFile(folder);
    EXPECT_EQ(static_cast<int>(std::count(listed.begin(), listed.end(), '\n')), c.recipes)
        << listed;
  }
  // Changed by a single character, a recipe is no duplicate.
  MemoryFileSystem folder;
  run(folder, "import", {"-"}, kGood);
  Outcome changed = run(folder, "import", {"-"}, mealMaster("Leek soup", "3 servings"));
  EXPECT_EQ(changed.status, 0) << changed.err;
}

// The class an import gives recipes without one is not exported as theirs,
// so that export, import and export again give the same text.
TEST_F(Import, ThePlaceholderClassIsNoCategory) {
  const std::string uncategorised =
      "MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: Toast\n"
      " Categories: None\n      Yield: 1 serving\n\n      1    slice bread\n\n  Toast it.\n"
      "\nMMMMM\n";
  for (const std::string format : {"mmf", "json"}) {
    MemoryFileSystem first, second;
    ASSERT_EQ(run(first, "import", {"-"}, uncategorised).status, 0);
    const std::string exported = run(first, "export", {"--format", format}).out;
    EXPECT_EQ(exported.find("Imported"), std::string::npos) << exported;
    ASSERT_EQ(run(second, "import", {"-"}, exported).status, 0);
    EXPECT_EQ(run(second, "export", {"--format", format}).out, exported);
  }
}

// Export, import into an empty store and export again give the same text,
// in either format, for what archives hold: texts that begin with a
// measure word, a long one, a heading with a colon, angle brackets.
TEST_F(Import, ExportsReadBackAsTheyWereWritten) {
  const std::string archive =
      "MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: Liver <shudder>\n"
      " Categories: Mains\n      Yield: 1 serving\n\n"
      "           Sprigs of parsley\n"
      "      1    Package of frozen asparagus\n"
      "    3/4    c. granulated sugar\n"
      "      2    tablespoons oil\n"
      "MMMMM-----Dressing:-----\n"
      "      1 c  vinegar\n"
      "\n  Fry the <shudder> liver.\n\n2-2 1/2 tb very cold water, then more\n"
      "\nMMMMM\n";
  for (const std::string format : {"mmf", "json"}) {
    MemoryFileSystem first, second;
    ASSERT_EQ(run(first, "import", {"-"}, archive).status, 0);
    const std::string exported = run(first, "export", {"--format", format}).out;
    ASSERT_EQ(run(second, "import", {"-"}, exported).status, 0);
    EXPECT_EQ(run(second, "export", {"--format", format}).out, exported) << format;
    for (const char* kept : {"<shudder>", "Sprigs of parsley", "Package of frozen", "Dressing:",
                             "tablespoons oil", "2-2 1/2 tb very cold water"})
      EXPECT_NE(exported.find(kept), std::string::npos) << format << ": " << kept << "\n"
                                                        << exported;
  }
}

// The five data files' bytes, as a power cut would leave them.
std::vector<std::string> durableFiles(const MemoryFileSystem& folder) {
  std::vector<std::string> bytes;
  for (const DataFileSpec& spec : kDataFiles) bytes.push_back(folder.durableContents(std::string(spec.name)));
  return bytes;
}

// A power cut after every operation of an import (with new classes, into
// files that end inside a block): after the next start's recovery every
// file is byte for byte as before, or the whole import is on file.
TEST_F(Import, AKilledImportLeavesNoDebris) {
  const std::string two = mealMaster("Pea soup", "4") +
                          "MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: Stew\n"
                          " Categories: Mains, Winter\n      Yield: 6\n\n      1 lb  beef\n"
                          "\n  Stew it.\n\nMMMMM\n";
  auto base = [](MemoryFileSystem& folder) {
    ASSERT_EQ(run(folder, "import", {"-"}, kGood).status, 0);
  };
  MemoryFileSystem clean;
  base(clean);
  const std::vector<std::string> before = durableFiles(clean);
  FaultyFileSystem counting(clean);
  ASSERT_EQ(run(counting, "import", {"-"}, two).status, 0);
  const std::string after = recipesOnFile(clean);
  int rolledBack = 0, whole = 0;
  for (std::uint64_t k = 0; k < counting.operations(); ++k) {
    MemoryFileSystem disk;
    base(disk);
    {
      FaultyFileSystem faulty(disk);
      faulty.crashAfter(k);
      try {
        run(faulty, "import", {"-"}, two);
      } catch (const SimulatedCrash&) {
      }
    }
    disk.dropUnflushed();
    recoverJournal(disk);  // the next start
    if (recipesOnFile(disk) == after) {
      ++whole;
    } else {
      EXPECT_EQ(durableFiles(disk), before) << "power cut after operation " << k;
      ++rolledBack;
    }
  }
  EXPECT_GT(rolledBack, 3);
  EXPECT_GT(whole, 0);
}

// A failing disk at every operation of an import: status 2 and the store
// as it was, or status 0 and every recipe on file, with a warning when the
// failure came after the commit.
TEST_F(Import, TheStatusTellsWhetherTheRecipesWentIn) {
  const std::string two = mealMaster("Pea soup", "4") + mealMaster("Bean stew", "6");
  auto base = [](MemoryFileSystem& folder) {
    ASSERT_EQ(run(folder, "import", {"-"}, kGood).status, 0);
  };
  MemoryFileSystem clean;
  base(clean);
  const std::string before = recipesOnFile(clean);
  std::vector<std::string> beforeBytes;
  for (const DataFileSpec& spec : kDataFiles) beforeBytes.push_back(clean.contents(std::string(spec.name)));
  FaultyFileSystem counting(clean);
  ASSERT_EQ(run(counting, "import", {"-"}, two).status, 0);
  const std::string after = recipesOnFile(clean);
  ASSERT_NE(before, after);
  int warned = 0, failed = 0;
  for (std::uint64_t k = 1; k <= counting.operations(); ++k) {
    MemoryFileSystem disk;
    base(disk);
    FaultyFileSystem faulty(disk);
    faulty.failOnce(k, EIO);
    Outcome r = run(faulty, "import", {"-"}, two);
    faulty.heal();
    if (r.status == 0) {
      EXPECT_EQ(recipesOnFile(disk), after) << "operation " << k << ": " << r.err;
      EXPECT_NE(r.err.find("imported 2 recipes"), std::string::npos) << r.err;
      if (faulty.failuresThrown() > 0) {
        EXPECT_NE(r.err.find("warning: the recipes are on file"), std::string::npos) << r.err;
        ++warned;
      }
    } else {
      EXPECT_EQ(r.status, 2) << "operation " << k << ": " << r.err;
      EXPECT_EQ(recipesOnFile(disk), before) << "operation " << k;
      // Byte for byte: no records left past the counts.
      for (std::size_t f = 0; f < std::size(kDataFiles); ++f)
        EXPECT_EQ(disk.contents(std::string(kDataFiles[f].name)), beforeBytes[f])
            << kDataFiles[f].name << ", operation " << k;
      EXPECT_NE(r.err.find("nothing imported"), std::string::npos) << r.err;
      ++failed;
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(warned, 0);  // the journal's removal comes after the commit
}

}  // namespace
}  // namespace kitchora
