#include "console/terminal.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/cp437.h"
#include "console/failure.h"
#include "console/key_decoder.h"

namespace kitchora {

namespace {

// Set by the handlers of SIGWINCH, SIGTSTP and SIGCONT, taken by the key
// wait. A signal handler can reach nothing else, so these flags live outside
// any object.
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gSuspend = 0;
volatile sig_atomic_t gContinued = 0;

void onWinch(int) { gResized = 1; }
void onTstp(int) { gSuspend = 1; }
void onCont(int) { gContinued = 1; }

// The signals this terminal acts on itself. They stay blocked outside the
// key wait, so that one cannot slip in between looking for input and going
// to sleep, nor break into the middle of drawing.
sigset_t terminalSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

// Lets in what came while they were blocked, so that their flags are set.
void letPendingIn() {
  sigset_t pending, ours = terminalSignals();
  if (sigpending(&pending) != 0) return;
  bool any = false;
  for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) any = any || sigismember(&pending, sig);
  if (!any) return;
  sigprocmask(SIG_UNBLOCK, &ours, nullptr);
  sigprocmask(SIG_BLOCK, &ours, nullptr);
}

// The PC palette in its own order (blue is 1, red 4) as curses numbers them.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// DECSCUSR: 2 is a steady block, 4 a steady underline, 0 the terminal's own.
int shapeFor(const Cursor& c) { return c.start <= 3 ? 2 : 4; }

constexpr const char* kTooSmall = "Kitchora needs 80 x 25: please enlarge the window.";

std::string capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace

Terminal::Terminal(std::FILE* in, std::FILE* out, int stopFd, const char* termType)
    : out_(out), inFd_(fileno(in)), outFd_(fileno(out)), stopFd_(stopFd) {
  // Our own handlers, installed before ncurses so that it keeps out (its
  // SIGTSTP handler would draw from inside the signal). A SIGTSTP ignored
  // by whoever started us stays ignored.
  struct sigaction act {};
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  act.sa_handler = onWinch;
  sigaction(SIGWINCH, &act, &oldWinch_);
  sigaction(SIGTSTP, nullptr, &oldTstp_);
  if (oldTstp_.sa_handler != SIG_IGN) {
    act.sa_handler = onTstp;
    sigaction(SIGTSTP, &act, nullptr);
  }
  act.sa_handler = onCont;
  sigaction(SIGCONT, &act, &oldCont_);
  sigset_t ours = terminalSignals();
  sigprocmask(SIG_BLOCK, &ours, &callerMask_);
  waitMask_ = callerMask_;
  for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) sigdelset(&waitMask_, sig);
  gResized = 0;
  gSuspend = 0;
  gContinued = 0;

  use_tioctl(TRUE);  // the size comes from the terminal, not from a stale $LINES
  const char* type = termType ? termType : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    putSignalsBack();
    throw PlatformFailure("terminal", "TERM is not set");
  }
  screen_ = newterm(type, out, in);
  if (screen_ == nullptr) {
    putSignalsBack();
    throw PlatformFailure("terminal", std::string("unknown terminal type '") + type + "'");
  }
  set_term(screen_);
  cbreak();  // Ctrl-C still interrupts: the program ends cleanly on SIGINT
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);

  if (has_colors()) {
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS > 8 * 16) {
      colours_ = Colours::sixteen;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(static_cast<short>(1 + fg + 16 * bg),
                    static_cast<short>(kCursesColour[fg & 7] + (fg & 8)), kCursesColour[bg]);
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      // 63 pairs and pair 0: 7 on 0 takes pair 0, and its slot goes to 0 on 0.
      colours_ = Colours::eight;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg) {
          int p = fg + 8 * bg;
          if (p == 7) continue;
          init_pair(static_cast<short>(p == 0 ? 7 : p), kCursesColour[fg], kCursesColour[bg]);
        }
    }
  }

  setShape_ = capability("Ss");
  moveCursor_ = capability("cup");
  for (const char* cap : {"rmkx", "sgr0", "cnorm", "rmcup"}) emergencyBytes_ += capability(cap);
  if (!setShape_.empty()) {
    if (const char* s = tiparm(setShape_.c_str(), 0)) emergencyBytes_ += s;
  }
  checkSize();
}

Terminal::~Terminal() {
  restore();
  if (screen_ != nullptr) delscreen(screen_);
}

void Terminal::restore() {
  if (restored_ || screen_ == nullptr) return;
  restored_ = true;
  giveBack();
  putSignalsBack();
}

void Terminal::putSignalsBack() {
  sigaction(SIGWINCH, &oldWinch_, nullptr);
  sigaction(SIGTSTP, &oldTstp_, nullptr);
  sigaction(SIGCONT, &oldCont_, nullptr);
  sigprocmask(SIG_SETMASK, &callerMask_, nullptr);
}

// The terminal as it was found: its modes, the normal screen, the cursor
// shown and in its own shape.
void Terminal::giveBack() {
  if (!isendwin()) endwin();
  if (!setShape_.empty() && cursorShape_ >= 0) {
    if (const char* s = tiparm(setShape_.c_str(), 0)) writeRaw(s);
  }
  cursorShape_ = -1;
  cursorVisible_ = -1;
}

// --- stopping and going on ---

bool Terminal::stopPending() const {
  if (stopFd_ < 0) return false;
  pollfd stop{stopFd_, POLLIN, 0};
  return poll(&stop, 1, 0) > 0;
}

void Terminal::takeSignals() {
  letPendingIn();
  if (gSuspend) suspend();
  if (gContinued) takeBack();
  if (gResized) handleResize();
}

// SIGTSTP (Ctrl-Z): the terminal is given back, then the process stops as
// it would have without a handler, and on SIGCONT takes the terminal again.
void Terminal::suspend() {
  gSuspend = 0;
  giveBack();
  struct sigaction dfl {}, ours {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);  // held while blocked, so it lands on the next line
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  // Stopped here until SIGCONT; in an orphaned process group the kernel
  // drops the stop and we go straight on.
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  takeBack();
}

// After any stop (ours, or a SIGSTOP from outside) the shell may have left
// its own modes and anything on the screen: our modes are set again and the
// whole screen painted anew.
void Terminal::takeBack() {
  // The SIGCONT of this same return may still be held back.
  letPendingIn();
  gContinued = 0;
  // Going to end anyway: leave the terminal as the shell has it.
  if (stopPending()) return;
  // Through endwin, so that the next refresh sends every mode again.
  if (!isendwin()) endwin();
  cursorShape_ = -1;
  cursorVisible_ = -1;
  handleResize();
}

void Terminal::writeRaw(const std::string& bytes) {
  std::fflush(out_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(outFd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; nothing more to do
    done += static_cast<std::size_t>(n);
  }
}

// --- output ---

void Terminal::putCell(int row, int column, const Cell& cell) {
  wchar_t text[2] = {static_cast<wchar_t>(cp437::toUnicode(cell.ch)), 0};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  int fg = cell.fg & 15, bg = cell.bg & 7;
  switch (colours_) {
    case Colours::sixteen:
      pair = static_cast<short>(1 + fg + 16 * bg);
      break;
    case Colours::eight: {
      int p = (fg & 7) + 8 * bg;
      pair = static_cast<short>(p == 7 ? 0 : p == 0 ? 7 : p);
      if (fg & 8) attrs |= A_BOLD;
      break;
    }
    case Colours::none:
      if (fg & 8) attrs |= A_BOLD;
      if (bg != 0) attrs |= A_REVERSE;
      break;
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  // The bottom-right cell reports an error (the cursor cannot move on) but
  // is written all the same.
  mvwadd_wch(stdscr, row - 1, column - 1, &cc);
}

void Terminal::present(const Screen& screen) {
  wanted_ = screen;
  if (restored_) return;
  takeSignals();
  if (tooSmall_ || isendwin()) return;
  paint();
}

void Terminal::paint() {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& cell = wanted_.at(r, c);
      if (!shownValid_ || !(cell == shown_.at(r, c))) putCell(r, c, cell);
    }
  shown_ = wanted_;
  shownValid_ = true;
  applyCursor(wanted_.cursor);
}

void Terminal::applyCursor(const Cursor& cursor) {
  wmove(stdscr, cursor.row - 1, cursor.column - 1);
  if (cursorVisible_ != (cursor.visible ? 1 : 0)) {
    cursorVisible_ = cursor.visible ? 1 : 0;
    curs_set(cursorVisible_);
  }
  wrefresh(stdscr);
  int shape = shapeFor(cursor);
  if (!setShape_.empty() && cursor.visible && shape != cursorShape_) {
    cursorShape_ = shape;
    if (const char* s = tiparm(setShape_.c_str(), shape)) writeRaw(s);
  }
}

void Terminal::bell() {
  if (!restored_) beep();
}

// --- size ---

void Terminal::handleResize() {
  gResized = 0;
  struct winsize ws {};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  checkSize();
}

void Terminal::checkSize() {
  int rows = 0, columns = 0;
  getmaxyx(stdscr, rows, columns);
  bool small = rows < kRows || columns < kColumns;
  if (small) {
    // Asked again on every resize while too small: the line is rewritten
    // for the new width.
    tooSmall_ = true;
    shownValid_ = false;
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    mvwaddnstr(stdscr, 0, 0, kTooSmall, columns);
    curs_set(0);
    cursorVisible_ = 0;
    wrefresh(stdscr);
    return;
  }
  // Big enough: paint everything again, on a terminal that may hold anything.
  // Its cursor too: in a storm of resizes the terminal may have taken our
  // last output at another size than the one it was drawn for, so the
  // cursor is first put back where ncurses believes it is, by an absolute
  // move, for ncurses moves on from there by relative ones.
  tooSmall_ = false;
  if (!moveCursor_.empty()) {
    if (const char* s = tiparm(moveCursor_.c_str(), getcury(curscr), getcurx(curscr))) writeRaw(s);
  }
  werase(stdscr);
  clearok(curscr, TRUE);
  shownValid_ = false;
  paint();
}

// --- input ---

bool Terminal::takeInput(int result, unsigned value, std::string& key) {
  if (result == KEY_CODE_YES && value == static_cast<unsigned>(KEY_RESIZE)) {
    handleResize();
    return false;
  }
  DecodedKey decoded = decodeKey(result == KEY_CODE_YES, value);
  if (tooSmall_) return false;  // nobody can see what a key would do
  if (decoded.beep) bell();
  if (decoded.key.empty()) return false;
  key = std::move(decoded.key);
  return true;
}

std::string Terminal::pollKey() {
  if (restored_) return "";
  takeSignals();
  if (stopPending()) throw StopRequested();
  wtimeout(stdscr, 0);
  wint_t wc = 0;
  std::string key;
  for (;;) {
    int r = wget_wch(stdscr, &wc);
    if (r == ERR) return "";
    if (takeInput(r, static_cast<unsigned>(wc), key)) return key;
  }
}

std::string Terminal::waitKey() {
  if (restored_) throw EndOfInput();
  std::string key;
  for (;;) {
    takeSignals();
    if (stopPending()) throw StopRequested();
    wint_t wc = 0;
    // Whatever ncurses already holds, or what can be read without waiting.
    wtimeout(stdscr, 0);
    int r = wget_wch(stdscr, &wc);
    if (r != ERR) {
      if (takeInput(r, static_cast<unsigned>(wc), key)) return key;
      continue;
    }
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    int n = ppoll(fds, stopFd_ >= 0 ? 2 : 1, nullptr, &waitMask_);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw PlatformFailure::fromErrno("terminal", errno);
    }
    if (stopFd_ >= 0 && fds[1].revents != 0) throw StopRequested();
    if (fds[0].revents & POLLIN) {
      // Something to read: a blocking read takes it, and reports the end of
      // the input (read gives 0 or fails) as ERR.
      wtimeout(stdscr, -1);
      errno = 0;
      r = wget_wch(stdscr, &wc);
      if (r == ERR) {
        if (errno == EINTR) continue;
        throw EndOfInput();
      }
      if (takeInput(r, static_cast<unsigned>(wc), key)) return key;
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      throw EndOfInput();
    }
  }
}

}  // namespace kitchora
