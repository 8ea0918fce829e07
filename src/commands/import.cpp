// kitchora import: recipes in from the recipe formats interchange reads.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <memory>
#include <ostream>
#include <sstream>

#include "commands/arguments.h"
#include "commands/command.h"
#include "commands/import_plan.h"
#include "commands/recipe_files.h"
#include "base/convert.h"
#include "base/failure.h"
#include "interchange/imported_file.h"
#include "store/bulk_append.h"
#include "store/catalogue_lookup.h"
#include "store/data_files.h"
#include "store/file_system.h"
#include "store/journal.h"
#include "store/records.h"
#include "store/folder_checks.h"
#include "store/replace_file.h"
#include "store/writable_store.h"

namespace kitchora {

namespace {

// The import's own statuses, as grep has them: something went in; nothing
// could; the command failed, with the store left as it was.
constexpr int kImported = kStatusDone;
constexpr int kNothingImported = kStatusNotFound;
constexpr int kImportFailed = 2;

// An input that cannot be taken at all: the import stops, writing nothing.
struct InputRefused {
  std::string message;
};

std::string shownName(const std::string& path) {
  return path == "-" ? "standard input" : shownArgument(path);
}

// The bytes of FILE, or of standard input for "-", up to the limit.
std::string readInput(CommandEnv& env, const std::string& path) {
  try {
    return readInputFile(env, path);
  } catch (const InputTooLarge& e) {
    throw InputRefused{e.what()};
  } catch (const PlatformFailure& e) {
    throw InputRefused{e.told()};
  }
}

// On a terminal the report shows its first lines; --report FILE has all.
constexpr std::size_t kTerminalLines = 20;

// What one input gave: its recipes go to `out`; the lines say what in it
// could not be read. `skipped` when it gave no recipe at all; `leftOut`
// says why an entry of a folder was not read, which is named but is no
// fault: a file in none of the formats (a folder of recipes may hold a note
// or a picture), or a folder, link or other entry that is not a file.
struct InputReading {
  std::string shown;
  std::size_t recipes = 0;
  std::vector<std::string> problems;
  bool skipped = false;
  std::string leftOut;
};

InputReading readFile(CommandEnv& env, const std::string& path, bool inFolder,
                      std::vector<ImportSource>& out) {
  InputReading reading;
  reading.shown = shownName(path);
  interchange::ImportedFile file =
      interchange::readImportedFile(readInput(env, path), path == "-" ? "" : splitPath(path).name);
  if (!file.format) {
    reading.skipped = true;
    // A library its format needs cannot be loaded: no fault of the file.
    reading.problems = std::move(file.read.problems);
    if (!reading.problems.empty()) return reading;
    if (inFolder) {
      reading.leftOut = "in none of the formats import reads";
    } else {
      reading.problems.push_back("in none of the formats import reads");
    }
    return reading;
  }
  interchange::ReadResult& read = file.read;
  reading.problems = std::move(read.problems);
  reading.recipes = read.recipes.size();
  if (read.recipes.empty()) {
    if (reading.problems.empty()) reading.problems.push_back("no recipe found");
    reading.skipped = true;
  }
  const std::string format(interchange::formatName(*file.format));
  for (interchange::PlainRecipe& r : read.recipes) out.push_back({reading.shown, std::move(r), format});
  return reading;
}

// One input, or every file of a folder in the order of their names (hidden
// ones left out), each read in its own format. A folder inside it, a link
// or any other entry that is not a file is named as left out: it is not
// gone into or followed, and not passed over without a word.
void readRecipes(CommandEnv& env, const std::string& path, std::vector<ImportSource>& out,
                 std::vector<InputReading>& inputs) {
  std::error_code error;
  if (path == "-" || !std::filesystem::is_directory(path, error)) {
    inputs.push_back(readFile(env, path, false, out));
    return;
  }
  PosixFileSystem folder(path, PosixFileSystem::Trust::userChosen);
  std::vector<std::string> names = folder.listNames();
  std::sort(names.begin(), names.end());
  const std::string prefix = path.ends_with("/") ? path : path + "/";
  for (const std::string& name : names) {
    if (name.starts_with(".")) continue;
    if (folder.entryKind(name) != EntryKind::regular) {
      InputReading entry;
      entry.shown = shownName(prefix + name);
      entry.skipped = true;
      entry.leftOut = folder.entryText(name);
      if (entry.leftOut.empty()) entry.leftOut = "not a file";  // gone since it was listed
      inputs.push_back(std::move(entry));
      continue;
    }
    inputs.push_back(readFile(env, prefix + name, true, out));
  }
}

std::optional<float> codeOnFile(DataFiles& files, CatalogueKind kind,
                                const std::optional<std::string>& code, const char* what) {
  if (!code) return std::nullopt;
  const float value = codeArgument(*code, std::string(what) + " code");
  if (!findCode(files, kind, value)) {
    throw PlatformFailure(std::string(what) + " " + shownArgument(*code), "not on file");
  }
  return value;
}

// After a failure inside appendBatch: did the commit happen? It did when
// the counts record on disk holds the new counts and no journal is left
// that the next start would roll back.
bool batchCommitted(DataFiles& files, int recipes, int classes, int subClasses) {
  try {
    if (files.fileSystem().resolve(kJournalName)) return false;
    RecordImage counts(CountsRecord::length);
    counts.bytes() = files.readStored(kCountsChannel, 1);
    return textToNumber(counts.get(CountsRecord::recipeCount)) == static_cast<float>(recipes) &&
           textToNumber(counts.get(CountsRecord::classCount)) == static_cast<float>(classes) &&
           textToNumber(counts.get(CountsRecord::subClassCount)) == static_cast<float>(subClasses);
  } catch (const PlatformFailure&) {
    return false;
  }
}

// Every input's lines, a dry run's naming the good ones too.
std::vector<std::string> inputLines(const std::vector<InputReading>& inputs, bool dryRun) {
  std::vector<std::string> lines;
  for (const InputReading& input : inputs) {
    if (!input.leftOut.empty()) {
      lines.push_back(std::string(dryRun ? "" : "kitchora import: ") + input.shown + ": " +
                      input.leftOut + ", left out");
    }
    for (const std::string& problem : input.problems)
      lines.push_back("kitchora import: " + input.shown + ": " +
                      (input.skipped ? "skipped: " : "") + problem);
    if (dryRun && !input.skipped)
      lines.push_back(input.shown + ": " + std::to_string(input.recipes) +
                      (input.recipes == 1 ? " recipe read" : " recipes read"));
  }
  return lines;
}

int problemsOf(const std::vector<InputReading>& inputs) {
  int problems = 0;
  for (const InputReading& input : inputs) problems += static_cast<int>(input.problems.size());
  return problems;
}

// The report's lines: all of them to a file or a pipe; to a terminal the
// first ones, and where the rest are to be found.
void writeReport(std::ostream& report, bool terminal, const std::vector<std::string>& lines) {
  const std::size_t shown = terminal ? std::min(lines.size(), kTerminalLines) : lines.size();
  for (std::size_t k = 0; k < shown; ++k) report << lines[k] << "\n";
  if (shown < lines.size())
    report << "... and " << lines.size() - shown
           << " more lines (--report FILE writes every one)\n";
}

// --report FILE: every line, one JSON object each, for scripts.
int writeReportFile(CommandEnv& env, const std::string& path,
                    const std::vector<InputReading>& inputs,
                    const std::vector<ReportLine>& report) {
  std::string text;
  auto add = [&text](const ReportLine& line) {
    nlohmann::ordered_json object = {{"file", line.file},       {"recipe", line.recipe},
                                     {"field", line.field},     {"what", line.what},
                                     {"characters", line.characters}};
    text += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  };
  for (const InputReading& input : inputs) {
    if (!input.leftOut.empty()) add({input.shown, "", "", input.leftOut + ", left out"});
    for (const std::string& problem : input.problems)
      add({input.shown, "", "", (input.skipped ? "skipped: " : "") + problem});
  }
  for (const ReportLine& line : report) add(line);
  const PathParts parts = splitPath(path);
  if (parts.name.empty()) throw UsageError("--report needs a file, not a folder");
  PosixFileSystem files(parts.folder);
  if (!storeFileAt(env.folder, files, parts.name).empty()) {
    env.err << "kitchora import: " << path << " is one of the data folder's own files; "
            << "the report is not written over it" << std::endl;
    return kImportFailed;
  }
  const Replaced replaced = replaceWhole(files, parts.name, text);
  if (!replaced.warning.empty())
    env.err << "kitchora import: warning: " << path << " was written, but its folder could "
            << "not be flushed (" << replaced.warning << ")" << std::endl;
  return kImported;
}

int importInto(CommandEnv& env, DataFiles& files, const ParsedArguments& a,
               std::vector<ImportSource>& recipes,
               const std::vector<InputReading>& inputs) {
  const bool dryRun = a.has("--dry-run");
  const bool strict = a.has("--strict");
  ImportChoices choices;
  choices.keepDuplicates = a.has("--duplicates");
  choices.classCode = codeOnFile(files, CatalogueKind::classes, a.value("--class"), "class");
  choices.subClassCode =
      codeOnFile(files, CatalogueKind::subClasses, a.value("--sub-class"), "sub-class");
  const bool progress = env.errIsTerminal && recipes.size() > 100;
  if (progress) {
    choices.progress = [&env](std::size_t done, std::size_t total) {
      env.err << "\rkitchora import: " << done << " of " << total << " recipes" << std::flush;
    };
  }
  ImportPlan plan;
  try {
    plan = planImport(files, recipes, choices);
  } catch (const BatchTooLarge& e) {
    if (progress) env.err << "\r\x1b[K";
    env.err << "kitchora import: nothing imported: " << e.what() << std::endl;
    return kImportFailed;
  }
  // A dry run's report is its output; an import's are messages, each behind
  // the command's name as every message is.
  std::ostream& report = dryRun ? env.out : env.err;
  const std::string_view lead = dryRun ? "" : "kitchora import: ";
  if (progress) env.err << "\r\x1b[K" << std::flush;

  if (std::optional<std::string> file = a.value("--report")) {
    if (writeReportFile(env, *file, inputs, plan.report) != kImported) return kImportFailed;
  }
  std::vector<std::string> lines = inputLines(inputs, dryRun);
  for (std::string& line : reportText(plan.report)) lines.push_back(std::string(lead) + line);
  writeReport(report, !dryRun && env.errIsTerminal, lines);
  const int problems = problemsOf(inputs);

  const int skips = problems + plan.skipped;
  if (skips > 0 && (strict || dryRun)) {
    std::string what = std::to_string(skips) + (skips == 1 ? " thing" : " things") +
                       " above could not be read or held";
    if (strict) {
      report << "kitchora import: nothing imported (--strict): " << what << std::endl;
      return kNothingImported;
    }
    report << "an import with --strict would import nothing: " << what << "\n";
  }
  if (plan.imported == 0) {
    report << lead << importSummary(plan, dryRun) << "\n";
    env.err << "kitchora import: nothing imported" << std::endl;
    return kNothingImported;
  }

  if (dryRun) {
    // The same limits, checked without writing.
    if (batchOverflow(files, plan.batch)) {
      report << "the import would pass the limit of " << kMaxEntries << " entries" << "\n";
    }
    report << importSummary(plan, dryRun) << std::endl;
    return kImported;
  }

  const int recipesAfter = files.recipeCount + static_cast<int>(plan.batch.recipes.size());
  const int classesAfter = files.classCount + static_cast<int>(plan.batch.classes.size());
  const int subClassesAfter =
      files.subClassCount + static_cast<int>(plan.batch.subClasses.size());
  try {
    appendBatch(files, plan.batch);
  } catch (const BatchTooLarge& e) {
    env.err << "kitchora import: nothing imported: " << e.what() << std::endl;
    return kImportFailed;
  } catch (const PlatformFailure& e) {
    if (!batchCommitted(files, recipesAfter, classesAfter, subClassesAfter)) {
      // Roll back now what the next start would, so that the store is as
      // it was when this returns.
      try {
        recoverJournal(files.fileSystem());
      } catch (const PlatformFailure&) {
      }
      env.err << "kitchora import: nothing imported: " << e.told() << std::endl;
      return kImportFailed;
    }
    // The recipes are on file: saying otherwise would have a script import
    // them again.
    report << lead << importSummary(plan, dryRun) << std::endl;
    env.err << "kitchora import: warning: the recipes are on file, but afterwards " << e.told()
            << std::endl;
    return kImported;
  }
  report << lead << importSummary(plan, dryRun) << std::endl;
  return kImported;
}

// The plan and the write, on the store open for writing (or, for a dry
// run, only for reading).
int importIntoStore(CommandEnv& env, const ParsedArguments& a,
                    std::vector<ImportSource>& recipes,
                    const std::vector<InputReading>& inputs) {
  if (a.has("--dry-run")) {
    RecipeFiles store(env.folder);
    return importInto(env, store.files(), a, recipes, inputs);
  }
  // As a second copy of the program would be: refused while one runs.
  std::unique_ptr<WritableStore> store;
  try {
    store = std::make_unique<WritableStore>(env.folder, env.options.force);
  } catch (const FolderInUse& e) {
    env.err << "kitchora import: " << e.what() << std::endl;
    return kImportFailed;
  }
  if (!store->lockReport().empty()) env.err << "kitchora import: " << store->lockReport() << std::endl;
  store->files().openDataFiles();
  return importInto(env, store->files(), a, recipes, inputs);
}

}  // namespace

const OptionTable& importOptions() {
  static const OptionTable table("import", {
      {.name = "--dry-run",
       .help = "report every file, what would be imported, cut and skipped; write nothing"},
      {.name = "--strict", .help = "import nothing when any file or recipe would be skipped"},
      {.name = "--duplicates",
       .help = "import recipes that equal one on file or one before them, too"},
      {.name = "--report",
       .valueName = "FILE",
       .help = "write every line of the report to FILE, one JSON object each"},
      {.name = "--class",
       .valueName = "CODE",
       .help = "the class of recipes that name none (a code on file)"},
      {.name = "--sub-class",
       .valueName = "CODE",
       .help = "the sub-class of recipes that name none"},
  });
  return table;
}

int importCommand(CommandEnv& env, const std::vector<std::string>& args) {
  ParsedArguments a = parseArguments(args, importOptions());
  if (a.words.empty()) throw UsageError("no file to import");
  std::vector<ImportSource> recipes;
  std::vector<InputReading> inputs;
  try {
    for (const std::string& path : a.words) readRecipes(env, path, recipes, inputs);
  } catch (const InputRefused& refused) {
    env.err << "kitchora import: " << refused.message << std::endl;
    env.err << "kitchora import: nothing imported" << std::endl;
    return kImportFailed;
  }
  if (recipes.empty()) {
    // Nothing to plan: the store is not even opened.
    if (std::optional<std::string> file = a.value("--report")) {
      if (writeReportFile(env, *file, inputs, {}) != kImported) return kImportFailed;
    }
    writeReport(a.has("--dry-run") ? env.out : env.err, !a.has("--dry-run") && env.errIsTerminal,
                inputLines(inputs, a.has("--dry-run")));
    env.err << "kitchora import: nothing imported" << std::endl;
    return kNothingImported;
  }
  try {
    return importIntoStore(env, a, recipes, inputs);
  } catch (const PlatformFailure& e) {
    // Before the commit (importInto tells one after it): the store is as
    // it was.
    env.err << "kitchora import: " << e.told() << std::endl;
    env.err << "kitchora import: nothing imported" << std::endl;
    return kImportFailed;
  }
}

}  // namespace kitchora
