#pragma once
// Fixtures for tests on the headless console: scripted keys, a screen that is
// read back cell by cell, a printer that keeps its bytes, and (for dialogues)
// the data files in memory.
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "console/devices.h"
#include "console/keys.h"
#include "shell/context.h"
#include "store/data_files.h"
#include "store/memory_file_system.h"

namespace kitchora::testkit {

// Trailing blanks removed, for comparing screen rows with golden text.
inline std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The console alone.
struct ConsoleRig {
  ScriptedKeys keys;
  NullDisplay display;
  MemoryPrinter printer;
  Console con{keys, display, printer};

  // Row text, CP437 bytes, trailing blanks removed.
  std::string row(int r) const { return rstrip(con.screen().rowText(r)); }
  // Row text as UTF-8, for golden rows written with box characters.
  std::string rowUtf8(int r) const { return cp437::toUtf8(row(r)); }
  // The full 80 columns.
  std::string fullRow(int r) const { return con.screen().rowText(r); }
  // Text of `length` cells from (r, c).
  std::string text(int r, int c, int length) const {
    return con.screen().rowText(r).substr(static_cast<std::size_t>(c - 1),
                                          static_cast<std::size_t>(length));
  }
  int cursorRow() const { return con.screen().cursor.row; }
  int cursorColumn() const { return con.screen().cursor.column; }
  const Cell& cell(int r, int c) const { return con.screen().at(r, c); }
};

// The whole program state over an in-memory data folder, files opened as
// a menu visit opens them.
struct DialogueRig : ConsoleRig {
  MemoryFileSystem fs;
  DataFiles files{fs};
  Context ctx{con, files};

  DialogueRig() { files.openDataFiles(); }

  // What a menu visit does between choices.
  void menuVisit() {
    con.printer().endJob();
    files.openDataFiles();
    ctx.changeMode = false;
  }
  std::string file(const std::string& name) const { return fs.contents(name); }
};

}  // namespace kitchora::testkit
