#include "console/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "base/failure.h"
#include "console/curses.h"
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

const char* localeCodeset(const char* given) {
  if (given != nullptr) return given;
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "ANSI_X3.4-1968";
}

KeyDecoder::Millis monotonicMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Terminal::Terminal(std::FILE* in, std::FILE* out, int stopFd, const char* termType,
                   const char* codeset)
    : curses_(std::make_unique<const Curses>()),
      out_(out),
      inFd_(fileno(in)),
      outFd_(fileno(out)),
      stopFd_(stopFd),
      caps_(*curses_),
      decoder_(localeCodeset(codeset)) {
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

  curses_->use_tioctl(TRUE);  // the size comes from the terminal, not from a stale $LINES
  const char* type = termType ? termType : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    putSignalsBack();
    throw PlatformFailure("terminal", "TERM is not set");
  }
  screen_ = curses_->newterm(type, out, in);
  if (screen_ == nullptr) {
    putSignalsBack();
    throw PlatformFailure("terminal", std::string("unknown terminal type '") + type + "'");
  }
  curses_->set_term(screen_);
  curses_->cbreak();  // Ctrl-C still interrupts: the program ends cleanly on SIGINT
  curses_->noecho();
  curses_->nonl();
  curses_->intrflush(*curses_->stdscr, FALSE);
  curses_->typeahead(-1);  // the keys are ours to read; ncurses must not look at them
  curses_->leaveok(*curses_->stdscr, FALSE);
  curses_->scrollok(*curses_->stdscr, FALSE);
  takeModes();

  // The screen is drawn from terminfo directly (see terminal.h); ncurses
  // draws only the too-small message, in the terminal's own colours.
  plotter_ = std::make_unique<Plotter>(caps_, localeCodeset(codeset));
  if (!plotter_->canPlaceCursor()) {
    curses_->endwin();
    curses_->delscreen(screen_);
    screen_ = nullptr;
    putSignalsBack();
    throw PlatformFailure("terminal", std::string("terminal type '") + type +
                                          "' cannot place the cursor");
  }
  checkSize();
}

// Ctrl-S and Ctrl-Q are keys here, not the terminal's flow control. Saved as
// ncurses' program mode, so that it is what a return from a stop sets again;
// the shell mode ncurses saved at the start puts flow control back.
void Terminal::takeModes() {
  termios modes{};
  if (tcgetattr(inFd_, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  tcsetattr(inFd_, TCSANOW, &modes);
  curses_->def_prog_mode();
}

Terminal::~Terminal() {
  restore();
  if (screen_ != nullptr) curses_->delscreen(screen_);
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
  if (!curses_->isendwin()) {
    // ncurses takes its own colours and cursor to be in force; make them so.
    pending_ += plotter_->plain();
    flushOutput();
    curses_->endwin();
  }
  if (const std::string shape = plotter_->ownShape(); !shape.empty()) writeRaw(shape);
  plotter_->forgetAll();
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
  if (!curses_->isendwin()) curses_->endwin();
  plotter_->forgetAll();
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

void Terminal::flushOutput() {
  if (pending_.empty()) return;
  writeRaw(pending_);
  pending_.clear();
}

void Terminal::present(const Screen& screen) {
  wanted_ = screen;
  if (restored_) return;
  takeSignals();
  if (tooSmall_ || curses_->isendwin()) return;
  paint();
}

void Terminal::paint() {
  pending_ += plotter_->present(wanted_);
  flushOutput();
}

void Terminal::bell() {
  if (!restored_) curses_->beep();
}

// --- size ---

void Terminal::handleResize() {
  gResized = 0;
  struct winsize ws {};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    curses_->resize_term(ws.ws_row, ws.ws_col);
  checkSize();
}

void Terminal::checkSize() {
  int rows = 0, columns = 0;
  getmaxyx(*curses_->stdscr, rows, columns);
  bool small = rows < kRows || columns < kColumns;
  // ncurses draws here, from a clean slate: its colours and an empty screen
  // (also at the start, which sends out what newterm has queued). Until it
  // has drawn its window it would do so at the next key read.
  pending_ += plotter_->plainPen();
  flushOutput();
  curses_->werase(*curses_->stdscr);
  curses_->clearok(*curses_->curscr, TRUE);
  if (small) {
    // Asked again on every resize while too small: the line is rewritten
    // for the new width.
    tooSmall_ = true;
    curses_->curs_set(0);
    plotter_->cursorHidden();
    curses_->wrefresh(*curses_->stdscr);
    // The lines are sent by hand: ncurses never writes the bottom-right
    // cell, which at 1 x 1 is the only one there is.
    pending_ += plotter_->tooSmall(rows, columns);
    flushOutput();
    plotter_->forgetScreen();
    return;
  }
  curses_->wrefresh(*curses_->stdscr);
  plotter_->forgetScreen();
  // Big enough: paint everything again, on a terminal that may hold anything.
  tooSmall_ = false;
  paint();
}

// --- input ---

bool Terminal::nextKey(std::string& key) {
  while (decoder_.hasEvent()) {
    KeyEvent e = decoder_.takeEvent();
    if (tooSmall_) continue;  // nobody can see what a key would do
    if (e.beep()) {
      bell();
      continue;
    }
    key = std::move(e.key);
    return true;
  }
  return false;
}

// Reads what is there without waiting. Returns whether anything was read.
bool Terminal::readInput() {
  char buffer[512];
  for (;;) {
    ssize_t n = ::read(inFd_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), monotonicMillis());
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    throw EndOfInput();  // closed (0), or gone (EIO on a hang-up)
  }
}

std::string Terminal::pollKey() {
  if (restored_) return "";
  takeSignals();
  if (stopPending()) throw StopRequested();
  std::string key;
  for (;;) {
    if (nextKey(key)) return key;
    pollfd in{inFd_, POLLIN, 0};
    if (poll(&in, 1, 0) > 0 && (in.revents & POLLIN)) {
      if (readInput()) continue;
    }
    // Nothing more has come: what has waited long enough is given up.
    decoder_.tick(monotonicMillis());
    if (nextKey(key)) return key;
    return "";
  }
}

std::string Terminal::waitKey() {
  if (restored_) throw EndOfInput();
  std::string key;
  for (;;) {
    takeSignals();
    if (stopPending()) throw StopRequested();
    if (nextKey(key)) return key;
    // Blocked until a key, a stop, a signal of ours, or the end of the wait
    // for the rest of a sequence.
    timespec limit{};
    const timespec* timeout = nullptr;
    if (auto due = decoder_.deadline()) {
      const KeyDecoder::Millis left = std::max<KeyDecoder::Millis>(0, *due - monotonicMillis());
      limit.tv_sec = static_cast<time_t>(left / 1000);
      limit.tv_nsec = static_cast<long>(left % 1000) * 1000000L;
      timeout = &limit;
    }
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    int n = ppoll(fds, stopFd_ >= 0 ? 2 : 1, timeout, &waitMask_);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw PlatformFailure::fromErrno("terminal", errno);
    }
    if (stopFd_ >= 0 && fds[1].revents != 0) throw StopRequested();
    if (n == 0) {
      decoder_.tick(monotonicMillis());
    } else if (fds[0].revents & POLLIN) {
      readInput();
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      throw EndOfInput();
    }
  }
}

}  // namespace kitchora
