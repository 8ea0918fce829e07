#pragma once
// The real terminal: a session that takes the terminal's modes and signals
// and reads the keyboard, with a Plotter that makes the bytes of the screen.
// ncursesw sets the terminal's modes and shows the too-small message; the
// screen itself is sent from the plotter's diff of the model, with the
// terminal's capabilities from terminfo (see plotter.h). The keys are read
// raw and decoded by KeyDecoder: the xterm forms of the function and cursor
// keys arrive whatever TERM says, and an invalid byte must cost one beep,
// not the input. One object serves as the console's Display and its
// KeySource. It handles SIGWINCH (a new size), SIGTSTP (Ctrl-Z: the terminal
// given back, then a stop) and SIGCONT (our modes taken again and the screen
// painted anew) at the next drawing or reading of keys.
#include <signal.h>
#include <termios.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/capabilities.h"
#include "console/display.h"
#include "console/key_decoder.h"
#include "console/keys.h"
#include "console/plotter.h"
#include "console/screen.h"

struct screen;  // ncurses' SCREEN

namespace kitchora {

struct Curses;

// The terminal's input has ended: it was closed or hung up.
class EndOfInput : public std::runtime_error {
 public:
  EndOfInput() : std::runtime_error("the terminal's input has ended") {}
};

// A stop was asked for from outside (a signal) while a key was awaited.
class StopRequested : public std::runtime_error {
 public:
  StopRequested() : std::runtime_error("stop requested") {}
};

class Terminal : public Display, public KeySource {
 public:
  static constexpr int kRows = Screen::rows;
  static constexpr int kColumns = Screen::columns;

  // Takes over the terminal on `in` and `out` (the program passes stdin and
  // stdout). When `stopFd` becomes readable, a key wait ends with
  // StopRequested; -1 for none. `termType` overrides $TERM and `codeset`
  // the locale's character set (for tests).
  // Throws PlatformFailure when the terminal cannot be used.
  Terminal(std::FILE* in, std::FILE* out, int stopFd = -1, const char* termType = nullptr,
           const char* codeset = nullptr);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void present(const Screen& screen) override;
  void bell() override;
  // Throws StopRequested too, so that a stop is seen by any reading of keys.
  std::string pollKey() override;
  // Blocks (no spinning) until a key arrives; throws EndOfInput when the
  // input is gone and StopRequested when the stop descriptor is readable.
  std::string waitKey() override;

  // Gives the terminal back as it was found; safe to call more than once.
  void restore();

  // What a crash handler writes to the output to undo the screen modes
  // (keypad, colours, cursor, alternate screen, cursor shape); the terminal
  // modes themselves are put back with tcsetattr from what was saved before.
  const std::string& emergencyRestoreBytes() const { return plotter_->emergencyRestore(); }

  // Too small for 80 x 25: a message is shown and keys are dropped.
  bool tooSmall() const { return tooSmall_; }

 private:
  // The next key decoded, ringing the bell for what gave none; false when
  // none is complete.
  bool nextKey(std::string& key);
  // Takes what can be read now into the decoder; throws EndOfInput.
  bool readInput();
  void takeModes();
  void takeSignals();
  void suspend();
  void takeBack();
  void giveBack();
  void putSignalsBack();
  bool stopPending() const;
  void handleResize();
  void checkSize();
  void paint();
  void writeRaw(const std::string& bytes);
  void flushOutput();

  std::unique_ptr<const Curses> curses_;  // loaded first: everything below needs it
  ::screen* screen_ = nullptr;
  std::FILE* out_;
  int inFd_;
  int outFd_;
  int stopFd_;
  bool restored_ = false;
  bool tooSmall_ = false;

  Screen wanted_;  // what the program last presented
  TerminfoCapabilities caps_;  // reads the description newterm set up
  std::unique_ptr<Plotter> plotter_;
  std::string pending_;  // bytes of the present under way, sent in one write
  KeyDecoder decoder_;

  sigset_t waitMask_;    // the signal mask while blocked in the key wait
  sigset_t callerMask_;  // the mask before this terminal blocked its signals
  struct sigaction oldWinch_ {};
  struct sigaction oldTstp_ {};
  struct sigaction oldCont_ {};
};

}  // namespace kitchora
