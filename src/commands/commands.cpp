#include <ostream>

#include "commands/command.h"
#include "base/failure.h"
#include "store/file_system.h"
#include "store/folder_checks.h"

namespace kitchora {

namespace {

constexpr Command kCommands[] = {
    {"export", "write recipes as MealMaster, schema.org JSON-LD, RecipeML or Cooklang",
     "Usage: kitchora export [--format mmf|json|recipeml|cooklang] [--encoding utf-8|cp437]\n"
     "                       [--output FILE] [NUMBER...]\n",
     "Writes the recipes given by number, or all of them, to standard output or FILE.\n"
     "Cooklang holds one recipe a file: with --output DIR each recipe goes to a file\n"
     "of its own in DIR (made when missing), named from the recipe.\n",
     "A number that is not on file is reported and nothing is written (status 1).\n"
     "Takes no lock: it may run while the program runs on the same folder.\n",
     exportOptions, Completion::none, exportCommand},
    {"import", "add recipes from MealMaster, MasterCook, Paprika, Cooklang and other files",
     "Usage: kitchora import [--dry-run] [--strict] [--report FILE] [--class CODE]\n"
     "                       [--sub-class CODE] FILE...\n",
     "Reads each FILE (- for standard input; a folder for every file in it, not its\n"
     "subfolders) and adds its recipes to the store. The format is found from the\n"
     "content, not the name:\n"
     "  MealMaster text              name, categories, yield, ingredients, directions\n"
     "  schema.org JSON-LD, or a saved web page holding it: the same\n"
     "  MasterCook text (.mxp)       the same; notes, times, nutrition not kept\n"
     "  MasterCook XML (.mx2)        the same; notes, source, times not kept\n"
     "  RecipeML                     the same; notes, source, times not kept\n"
     "  Paprika (.paprikarecipes)    the same; notes, source, rating, photo not kept\n"
     "  Cooklang (.cook)             the same (name from title or the file's name)\n"
     "  Rezkonv                      the same; the credits not kept\n"
     "  Living Cookbook (.fdx/.fdxz) the same; notes, source, times, tips not kept\n"
     "Text may be UTF-8, CP437, Latin-1 or Windows-1252.\n",
     "The first category of a recipe names its class, the second its sub-class;\n"
     "one not on file is added under the next free code. Recipes without one go\n"
     "to --class/--sub-class, or to the class or sub-class \"Imported\". What does\n"
     "not fit the data files is cut and listed; a file or recipe that cannot be\n"
     "read or held, or that is already on file, is skipped and listed, and the\n"
     "rest is imported; what the data files have no place for (notes, source,\n"
     "times ...) is named once. The import is all or nothing, and is refused while\n"
     "the program runs on the folder. Status 0 when it wrote, 1 when nothing could\n"
     "be imported, 2 for an input it cannot read or a failing disk.\n",
     importOptions, Completion::files, importCommand},
    {"list", "one line per recipe: number, name, class, sub-class, servings",
     "Usage: kitchora list [--class CODE] [--sub-class CODE] [--json]\n",
     "Lists the recipes in recipe-number order, with their number, name, class,\n"
     "sub-class and servings; with --class and --sub-class only those filed under\n"
     "the codes given. Status 1 when no recipe is listed.\n",
     "", listOptions, Completion::none, listCommand},
    {"show", "one recipe whole, scaled to any servings",
     "Usage: kitchora show NUMBER [--servings N] [--units as-written|us|metric]\n"
     "                    [--exact] [--json]\n",
     "Shows the recipe with its ingredients and instructions, as typed. With\n"
     "--servings each amount is scaled (a range at both ends: 1-2 tbsp for 2 is\n"
     "2-4 tbsp) and written in the largest unit of the recipe's system that holds\n"
     "at least 1 of it, or a kitchen fraction of at least 1/4 of a cup or a pound:\n"
     "8 times 1 tbsp is 1/2 cup; --exact keeps the unit as written. --units us\n"
     "and metric convert the measures (never a volume to a weight) and the oven\n"
     "temperatures of the instructions. Amounts that are not numbers are shown as\n"
     "typed; the stored recipe never changes. Status 1 when the number is not on\n"
     "file.\n",
     "", showOptions, Completion::none, showCommand},
    {"search", "the recipes that hold every word given",
     "Usage: kitchora search WORD... [--json]\n",
     "Finds the recipes whose name, ingredients or instructions hold every word,\n"
     "ignoring letter case and accents (creme finds Crème). Those that match in\n"
     "the name come first, then in the ingredients, then in the instructions;\n"
     "each line says where. Status 1 when nothing is found.\n",
     "", searchOptions, Completion::none, searchCommand},
    {"shop", "a shopping list for several recipes",
     "Usage: kitchora shop NUMBER[:SERVINGS]... [--from FILE] [--units WHICH]\n"
     "                    [--exact] [--aisles FILE] [--print] [--json]\n",
     "One shopping list for the recipes given, each scaled to SERVINGS (by\n"
     "default its own). An ingredient's lines are added across the measures of one\n"
     "kind and tidied into the unit a cook writes (1 cup and 2 tbsp of milk are\n"
     "1 1/8 cups; a volume is never added to a weight); names match whatever their\n"
     "case, accents or plural, and a name that runs on over several lines is one.\n"
     "Each ingredient has a checkbox, grouped by aisle (--aisles FILE, else\n"
     "AISLES.CONF in the data folder, else the built-in aisles), \"other\" last.\n"
     "What could not be added (ranges, amounts that are not numbers, other kinds\n"
     "of measure) is listed under the ingredient with the recipes it came from.\n"
     "--from reads the recipes from a plan, NUMBER[:SERVINGS] entries with #\n"
     "comments, as well as from the command line.\n",
     "", shopOptions, Completion::none, shopCommand},
    {"print", "the meal printout of a recipe, without the screen",
     "Usage: kitchora print NUMBER --servings N\n",
     "Sends the meal printout of menu choice 4 for the recipe and N servings to\n"
     "the printer destination (--printer; PRINTER.TXT in the data folder by\n"
     "default), byte for byte as the full-screen program prints it.\n",
     "", printOptions, Completion::none, printCommand},
    {"book", "the recipes as a cookbook in PDF, with contents and index",
     "Usage: kitchora book [--class CODE] [--sub-class CODE] [--servings N]\n"
     "                     [--units us|metric|as-written] [--paper a4|letter]\n"
     "                     [--cards 3x5|4x6|a6] [--title TEXT] --output FILE.pdf\n",
     "Writes the recipes, or those of one class or sub-class, as a book: a title\n"
     "page, the contents by class and sub-class, each recipe from a new page, and\n"
     "an index of the recipe names and of their main ingredients (the first three\n"
     "that are not salt, pepper or water), with page numbers. The recipes go by\n"
     "class code, then sub-class code, then name. The paper is the global --paper\n"
     "(by default the locale's); --cards puts each recipe on its own card instead,\n"
     "going on to the next card when it does not fit. Amounts are as typed, or\n"
     "with --servings or --units the kitchen's tidy amounts, as show gives them.\n",
     "The file is written whole under a temporary name and then renamed, so a\n"
     "failure leaves the old file as it was. Status 1 when no recipe is chosen, 2\n"
     "when the file cannot be written.\n",
     bookOptions, Completion::none, bookCommand},
};

// What follows a refusal: the name the user likely meant, or where to look.
std::string hint(const std::string& nearest, const std::string& help) {
  if (!nearest.empty()) return "(did you mean '" + nearest + "'?)";
  return "(try " + help + ")";
}

}  // namespace

std::span<const Command> commands() { return kCommands; }

std::string commandHelp(const Command& command) {
  std::string help = std::string(command.usage) + "\n" + std::string(command.about) + "\n" +
                     command.options().helpBlock();
  if (!command.notes.empty()) help += "\n" + std::string(command.notes);
  return help;
}

std::string commandsOverview() {
  std::string out = "\nCommands (kitchora COMMAND --help for each):\n";
  for (const Command& c : kCommands) {
    std::string name(c.name);
    name.resize(18, ' ');
    out += "  " + name + "  " + std::string(c.summary) + "\n";
  }
  out +=
      "\nExit status of a command, as grep has it: 0 when it found something or did\n"
      "its work, 1 when nothing was found, 2 for an error (the command line, a file\n"
      "or folder, the printer, or standard output that did not take the output).\n";
  return out;
}

int runCommand(CommandEnv& env, const std::string& name, const std::vector<std::string>& args) {
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.name == name) command = &c;
  }
  if (command == nullptr) {
    std::vector<std::string_view> names;
    for (const Command& c : kCommands) names.push_back(c.name);
    env.err << "kitchora: unknown command '" << shownArgument(name) << "' "
            << hint(nearestName(name, names), "--help") << std::endl;
    return kStatusUsage;
  }
  if (asksForHelp(args)) {
    env.out << commandHelp(*command);
    return kStatusDone;
  }
  const std::string prefix = "kitchora " + name + ": ";
  try {
    // Told before the command's own output, whatever the command.
    for (const std::string& line : startWarnings(env.folder)) env.err << prefix << line << std::endl;
  } catch (const PlatformFailure&) {
    // A folder that cannot be looked at is the command's own failure to report.
  }
  try {
    return command->run(env, args);
  } catch (const CommandLineError& e) {
    std::string nearest = e.nearest();
    if (nearest.empty() && !e.unknown().empty()) {
      nearest = nearestName(e.unknown(), env.globalOptionNames);
    }
    env.err << prefix << e.what() << " " << hint(nearest, "kitchora " + name + " --help")
            << std::endl;
    return kStatusUsage;
  } catch (const PlatformFailure& e) {
    env.err << prefix << e.told() << std::endl;
    return kStatusError;
  } catch (const std::exception& e) {
    env.err << prefix << "internal error: " << e.what() << std::endl;
    return kStatusError;
  }
}

}  // namespace kitchora
