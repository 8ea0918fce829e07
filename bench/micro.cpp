// Micro-benchmarks of the hot pieces: the number conversions, printing into
// the screen model, painting a frame (into the model, and from the model to a
// real terminal over a pty), packing the ingredient lists, and the recipe
// sort of a full store. Built with -DKITCHORA_BENCH=ON; `make bench` runs it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "base/convert.h"
#include "console/display.h"
#include "printing/printer_sink.h"
#include "console/frames.h"
#include "console/keys.h"
#include "console/terminal.h"
#include "console/capabilities.h"
#include "console/plotter.h"
#include "dialogues/reports/recipe_sort.h"
#include "dialogues/context.h"
#include "store/data_files.h"
#include "store/ingredients.h"
#include "support/memory_file_system.h"
#include "store/records.h"

namespace kitchora {
namespace {

// A console on the screen model alone.
struct ModelConsole {
  ScriptedKeys keys;
  NullDisplay display;
  MemoryPrinter printer;
  Console con{keys, display, printer};
};

// --- conversions ---

void BM_TextToNumber(benchmark::State& state) {
  const std::string texts[] = {" 12 ", " .5", "-1.25", "1 1/2", " 250    ", "3E+2", "", "abc"};
  for (auto _ : state) {
    for (const std::string& t : texts) benchmark::DoNotOptimize(textToNumber(t));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(texts)));
}
BENCHMARK(BM_TextToNumber);

void BM_NumberToText(benchmark::State& state) {
  const float values[] = {12, 0.5f, -1.25f, 999, 0, 1e7f, 3.1415927f, 100};
  for (auto _ : state) {
    for (float v : values) benchmark::DoNotOptimize(numberToText(v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(values)));
}
BENCHMARK(BM_NumberToText);

// --- the screen model ---

void BM_PrintTextIntoModel(benchmark::State& state) {
  ModelConsole m;
  const std::string line(75, 'x');
  int row = 1;
  for (auto _ : state) {
    m.con.locate(row, 2);
    m.con.printText(line, Ending::none);
    row = row % 24 + 1;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_PrintTextIntoModel);

void BM_DrawRecipeFormIntoModel(benchmark::State& state) {
  ModelConsole m;
  for (auto _ : state) {
    drawRecipeForm(m.con);
    benchmark::DoNotOptimize(m.con.screen());
  }
}
BENCHMARK(BM_DrawRecipeFormIntoModel);

// --- the model on a real terminal ---

// A pty of 25 x 80 whose far side is read (and thrown away) by a thread.
class DrainedPty {
 public:
  DrainedPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &ws);
    int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    in_ = fdopen(slave, "r");
    out_ = fdopen(dup(slave), "w");
    drainer_ = std::thread([this] {
      char buffer[65536];
      while (running_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) benchmark::DoNotOptimize(read(master_, buffer, sizeof buffer));
      }
    });
  }
  ~DrainedPty() {
    running_ = false;
    drainer_.join();
    std::fclose(in_);
    std::fclose(out_);
    close(master_);
  }
  std::FILE* in() { return in_; }
  std::FILE* out() { return out_; }

 private:
  int master_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::atomic<bool> running_{true};
  std::thread drainer_;
};

Screen menuLikeScreen() {
  ModelConsole m;
  drawWideBox(m.con);
  for (int r = 2; r <= 17; ++r) {
    m.con.locate(r, 1);
    m.con.printText("\xBA   <1>  Enter a New Recipe                 <6>  Enter a Class       \xBA");
  }
  return m.con.screen();
}

Screen formScreen() {
  ModelConsole m;
  drawRecipeForm(m.con);
  m.con.locate(2, 9, true, 0, 7);
  return m.con.screen();
}

// The whole screen changes: the menu and the recipe form in turn.
void BM_TerminalPresentFrame(benchmark::State& state) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  DrainedPty pty;
  Terminal terminal(pty.in(), pty.out(), -1, "xterm-256color");
  const Screen screens[2] = {menuLikeScreen(), formScreen()};
  int i = 0;
  for (auto _ : state) {
    terminal.present(screens[i]);
    i ^= 1;
  }
  terminal.restore();
}
BENCHMARK(BM_TerminalPresentFrame);

// One letter typed into the form's name field, the cursor after it; the
// field is cleared again after thirty.
void typeKey(Screen& s, int& column) {
  s.at(2, 9 + column) = Cell{static_cast<std::uint8_t>('a' + column), 15, 0};
  column = (column + 1) % 30;
  s.cursor.column = 9 + column;
  if (column == 0)
    for (int c = 9; c < 39; ++c) s.at(2, c) = Cell{' ', 15, 0};
}

// One key typed into a field: one cell and the cursor change.
void BM_TerminalPresentKey(benchmark::State& state) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  DrainedPty pty;
  Terminal terminal(pty.in(), pty.out(), -1, "xterm-256color");
  Screen s = formScreen();
  terminal.present(s);
  int column = 0;
  for (auto _ : state) {
    typeKey(s, column);
    terminal.present(s);
  }
  terminal.restore();
}
BENCHMARK(BM_TerminalPresentKey);

// The plotter alone, on xterm-256color's description: the bytes of a whole
// frame, and of one key typed, without the terminal's write.
void BM_PlotFrame(benchmark::State& state) {
  TerminfoDescription xterm("xterm-256color");
  TerminfoCapabilities caps = xterm.capabilities();
  Plotter plotter(caps, "UTF-8");
  const Screen screens[2] = {menuLikeScreen(), formScreen()};
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plotter.present(screens[i]));
    i ^= 1;
  }
}
BENCHMARK(BM_PlotFrame);

void BM_PlotKey(benchmark::State& state) {
  TerminfoDescription xterm("xterm-256color");
  TerminfoCapabilities caps = xterm.capabilities();
  Plotter plotter(caps, "UTF-8");
  Screen s = formScreen();
  plotter.present(s);
  int column = 0;
  for (auto _ : state) {
    typeKey(s, column);
    benchmark::DoNotOptimize(plotter.present(s));
  }
}
BENCHMARK(BM_PlotKey);

// --- packing ---

struct IngredientLists {
  Slots qty, meas, ingredient;
  IngredientLists() {
    const char* q[] = {"1", "2", "1/2", "250", "3", "1 1/2", "4", "100"};
    const char* m[] = {"cup", "tbsp", "tsp", "g", "ml", "pinch", "lb", "oz"};
    const char* n[] = {"flour", "butter", "sugar", "salt", "onion, chopped", "garlic", "milk",
                       "eggs"};
    for (std::size_t k = 0; k < 8; ++k) {
      qty[k] = q[k];
      meas[k] = m[k];
      ingredient[k] = n[k];
    }
  }
};

void BM_PackIngredients(benchmark::State& state) {
  IngredientLists lists;
  RecordImage image(IngredientRecord::length);
  for (auto _ : state) {
    packIngredients(lists.qty, lists.meas, lists.ingredient, image);
    benchmark::DoNotOptimize(image.bytes());
  }
}
BENCHMARK(BM_PackIngredients);

void BM_UnpackIngredients(benchmark::State& state) {
  IngredientLists lists;
  RecordImage image(IngredientRecord::length);
  packIngredients(lists.qty, lists.meas, lists.ingredient, image);
  Slots qty, meas, ingredient;
  for (auto _ : state) {
    unpackIngredients(image, qty, meas, ingredient);
    benchmark::DoNotOptimize(qty);
  }
}
BENCHMARK(BM_UnpackIngredients);

// --- the recipe sort ---

// A store in memory of `count` recipes in twelve classes, in no order.
void fillStore(DataFiles& files, int count) {
  files.openDataFiles();
  std::mt19937 random(1);
  std::uniform_int_distribution<int> classOf(1, 12), subClassOf(1, 6);
  RecordImage& recipe = files.image(kRecipeChannel);
  for (int n = 1; n <= count; ++n) {
    recipe.clear();
    recipe.set(RecipeRecord::name, "Recipe " + std::to_string(n));
    recipe.set(RecipeRecord::classCode, numberToText(static_cast<float>(classOf(random))));
    recipe.set(RecipeRecord::subClassCode, numberToText(static_cast<float>(subClassOf(random))));
    recipe.set(RecipeRecord::servings, " 4");
    files.writeRecord(kRecipeChannel, n);
  }
  RecordImage& counts = files.image(kCountsChannel);
  counts.clear();
  counts.set(CountsRecord::recipeCount, countText(count));
  files.writeRecord(kCountsChannel, 1);
}

void BM_SortRecipes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MemoryFileSystem fs;
  DataFiles files(fs);
  fillStore(files, count);
  ModelConsole m;
  Context ctx(m.con, files);
  const ListSelection all{.all = true};
  for (auto _ : state) {
    state.PauseTiming();
    files.openDataFiles();  // as every menu visit does
    state.ResumeTiming();
    sortRecipes(ctx, all);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortRecipes)->Arg(99)->Arg(999)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kitchora

BENCHMARK_MAIN();
