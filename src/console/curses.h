#pragma once
// ncursesw and the terminfo library behind it, loaded by soname when the
// full-screen program starts: linked, they cost every command for scripts
// about a quarter of a millisecond and 0.6 MB of its start, for a terminal
// it never opens. Only the functions and variables the terminal and its
// capabilities use are bound; curses.h is included for the types only.
// term.h is left to curses.cpp, which checks these types against it: its
// capability names (columns, bell, lines...) are macros.
#include <curses.h>

#include "base/loaded_library.h"

struct term;  // terminfo's TERMINAL

namespace kitchora {

struct Curses {
  // Throws MissingLibrary, naming the library and what needs it.
  Curses();
  Curses(const Curses&) = delete;
  Curses& operator=(const Curses&) = delete;

  LoadedLibrary library;

  // The screen (ncursesw).
  decltype(&::use_tioctl) use_tioctl;
  decltype(&::newterm) newterm;
  decltype(&::set_term) set_term;
  decltype(&::delscreen) delscreen;
  decltype(&::cbreak) cbreak;
  decltype(&::noecho) noecho;
  decltype(&::nonl) nonl;
  decltype(&::intrflush) intrflush;
  decltype(&::typeahead) typeahead;
  decltype(&::leaveok) leaveok;
  decltype(&::scrollok) scrollok;
  decltype(&::def_prog_mode) def_prog_mode;
  decltype(&::endwin) endwin;
  decltype(&::isendwin) isendwin;
  decltype(&::beep) beep;
  decltype(&::resize_term) resize_term;
  decltype(&::werase) werase;
  decltype(&::clearok) clearok;
  decltype(&::curs_set) curs_set;
  decltype(&::wrefresh) wrefresh;
  WINDOW** stdscr;
  WINDOW** curscr;

  // The description of the terminal (terminfo).
  int (*setupterm)(const char* type, int fd, int* error);
  int (*del_curterm)(::term* terminal);
  ::term* (*set_curterm)(::term* terminal);
  char* (*tigetstr)(const char* name);
  int (*tigetflag)(const char* name);
  int (*tigetnum)(const char* name);
  char* (*tiparm)(const char* string, ...);
  ::term** cur_term;
};

}  // namespace kitchora
