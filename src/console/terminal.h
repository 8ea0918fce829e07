#pragma once
// The real terminal, through ncursesw: shows the 25 x 80 screen model with
// CP437 drawn as Unicode and the 16-colour palette, and reads the keyboard.
// One object serves as the console's Display and its KeySource. It handles
// SIGWINCH (a new size), SIGTSTP (Ctrl-Z: the terminal given back, then a
// stop) and SIGCONT (our modes taken again and the screen painted anew) at
// the next drawing or reading of keys.
#include <signal.h>
#include <termios.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "console/devices.h"
#include "console/keys.h"
#include "console/screen.h"

struct screen;  // ncurses' SCREEN

namespace kitchora {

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
  // StopRequested; -1 for none. `termType` overrides $TERM (for tests).
  // Throws PlatformFailure when the terminal cannot be used.
  Terminal(std::FILE* in, std::FILE* out, int stopFd = -1, const char* termType = nullptr);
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
  const std::string& emergencyRestoreBytes() const { return emergencyBytes_; }

  // Too small for 80 x 25: a message is shown and keys are dropped.
  bool tooSmall() const { return tooSmall_; }

 private:
  enum class Colours { sixteen, eight, none };

  bool takeInput(int result, unsigned value, std::string& key);
  void takeSignals();
  void suspend();
  void takeBack();
  void giveBack();
  void putSignalsBack();
  bool stopPending() const;
  void handleResize();
  void checkSize();
  void paint();
  void applyCursor(const Cursor& cursor);
  void writeRaw(const std::string& bytes);
  void putCell(int row, int column, const Cell& cell);

  ::screen* screen_ = nullptr;
  std::FILE* out_;
  int inFd_;
  int outFd_;
  int stopFd_;
  Colours colours_ = Colours::none;
  bool restored_ = false;
  bool tooSmall_ = false;

  Screen wanted_;  // what the program last presented
  Screen shown_;   // what is on the terminal now
  bool shownValid_ = false;
  int cursorVisible_ = -1;  // as last sent
  int cursorShape_ = -1;    // DECSCUSR value last sent
  std::string setShape_;    // the terminal's cursor-shape capability, "" if none
  std::string moveCursor_;  // its absolute cursor move
  std::string emergencyBytes_;

  sigset_t waitMask_;    // the signal mask while blocked in the key wait
  sigset_t callerMask_;  // the mask before this terminal blocked its signals
  struct sigaction oldWinch_ {};
  struct sigaction oldTstp_ {};
  struct sigaction oldCont_ {};
};

}  // namespace kitchora
