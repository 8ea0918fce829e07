#include "console/curses.h"

#include <term.h>

#include <type_traits>

namespace kitchora {

static_assert(std::is_same_v<decltype(&::setupterm), decltype(Curses::setupterm)>);
static_assert(std::is_same_v<decltype(&::del_curterm), decltype(Curses::del_curterm)>);
static_assert(std::is_same_v<decltype(&::set_curterm), decltype(Curses::set_curterm)>);
static_assert(std::is_same_v<decltype(&::tigetstr), decltype(Curses::tigetstr)>);
static_assert(std::is_same_v<decltype(&::tigetflag), decltype(Curses::tigetflag)>);
static_assert(std::is_same_v<decltype(&::tigetnum), decltype(Curses::tigetnum)>);
static_assert(std::is_same_v<decltype(&::tiparm), decltype(Curses::tiparm)>);
static_assert(std::is_same_v<decltype(&::cur_term), decltype(Curses::cur_term)>);

// The terminfo functions are found behind ncursesw, in the library it
// depends on, as the dynamic linker would have found them.
Curses::Curses() : library(KITCHORA_NCURSESW_LIBRARY, "full-screen sessions") {
  library.bind(use_tioctl, "use_tioctl");
  library.bind(newterm, "newterm");
  library.bind(set_term, "set_term");
  library.bind(delscreen, "delscreen");
  library.bind(cbreak, "cbreak");
  library.bind(noecho, "noecho");
  library.bind(nonl, "nonl");
  library.bind(intrflush, "intrflush");
  library.bind(typeahead, "typeahead");
  library.bind(leaveok, "leaveok");
  library.bind(scrollok, "scrollok");
  library.bind(def_prog_mode, "def_prog_mode");
  library.bind(endwin, "endwin");
  library.bind(isendwin, "isendwin");
  library.bind(beep, "beep");
  library.bind(resize_term, "resize_term");
  library.bind(werase, "werase");
  library.bind(clearok, "clearok");
  library.bind(curs_set, "curs_set");
  library.bind(wrefresh, "wrefresh");
  library.bind(stdscr, "stdscr");
  library.bind(curscr, "curscr");
  library.bind(setupterm, "setupterm");
  library.bind(del_curterm, "del_curterm");
  library.bind(set_curterm, "set_curterm");
  library.bind(tigetstr, "tigetstr");
  library.bind(tigetflag, "tigetflag");
  library.bind(tigetnum, "tigetnum");
  library.bind(tiparm, "tiparm");
  library.bind(cur_term, "cur_term");
}

}  // namespace kitchora
