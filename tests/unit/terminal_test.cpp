// The real terminal backend, driven over a pseudo-terminal: keys in, screen
// bytes out, the stop descriptor, the end of input, resizing and the return
// from a stop.
#include "console/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <mutex>
#include <thread>

#include "console/keys.h"

namespace kitchora {
namespace {

using namespace std::chrono_literals;

class PtyTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    setSize(25, 80);
    in_ = fdopen(slave, "r");
    out_ = fdopen(dup(slave), "w");
    ASSERT_EQ(pipe(stop_), 0);
    // The drainer must not take the SIGWINCH meant for the terminal: it
    // starts with the signal blocked (a thread inherits the mask).
    sigset_t winch, before;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &winch, &before);
    drainer_ = std::thread([this] { drain(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  void TearDown() override {
    terminal_.reset();
    stopDraining();
    if (master_ >= 0) close(master_);
    std::fclose(in_);
    std::fclose(out_);
    close(stop_[0]);
    close(stop_[1]);
  }

  Terminal& start(const char* type = "xterm-256color", const char* codeset = "UTF-8") {
    terminal_.reset();
    terminal_ = std::make_unique<Terminal>(in_, out_, stop_[0], type, codeset);
    return *terminal_;
  }

  void setSize(int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  // The pty is nobody's controlling terminal, so the signal is sent by hand.
  void resize(int rows, int columns) {
    setSize(rows, columns);
    kill(getpid(), SIGWINCH);
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the terminal wrote since the last call, once `wanted` is in it and
  // nothing more has come for a little while.
  std::string output(const std::string& wanted = "") {
    auto deadline = std::chrono::steady_clock::now() + 3s;
    std::size_t last = std::string::npos;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        bool found = output_.find(wanted) != std::string::npos;
        if ((found && output_.size() == last) || std::chrono::steady_clock::now() > deadline) {
          std::string out;
          out.swap(output_);
          return out;
        }
        last = found ? output_.size() : std::string::npos;
      }
      std::this_thread::sleep_for(30ms);
    }
  }

  void stopDraining() {
    if (drainer_.joinable()) {
      draining_ = false;
      drainer_.join();
    }
  }

  int master_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int stop_[2] = {-1, -1};
  std::unique_ptr<Terminal> terminal_;

 private:
  void drain() {
    char buffer[4096];
    while (draining_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  std::thread drainer_;
  std::atomic<bool> draining_{true};
  std::mutex mutex_;
  std::string output_;
};

TEST_F(PtyTerminal, KeysAsTheKeyboardSendsThem) {
  Terminal& t = start();
  struct Case {
    const char* what;
    std::string bytes, key;
  } cases[] = {
      {"letter", "a", "a"},
      {"Enter", "\r", key::enter},
      {"Backspace (DEL)", "\x7f", key::backspace},
      {"UTF-8 letter", "\xC3\xA9", "\x82"},
      {"F1", "\x1bOP", key::function(1)},
      {"F12", "\x1b[24~", key::function(12)},
      {"Up", "\x1bOA", key::extended(72)},
      {"Del", "\x1b[3~", key::extended(83)},
      {"Home as tmux sends it", "\x1b[1~", key::extended(71)},
      {"Alt+x", "\x1bx", key::extended(45)},
      {"Ctrl-S, not flow control", "\x13", "\x13"},
      {"Ctrl-Q", "\x11", "\x11"},
      {"after an invalid byte", "\xFF" "k", "k"},
      {"after a cut-off character", "\xE2\x94" "m", "m"},
      {"after a bracketed paste mark", "\x1b[200~p", "p"},
  };
  for (const auto& c : cases) {
    type(c.bytes);
    EXPECT_EQ(t.waitKey(), c.key) << c.what;
  }
}

// The xterm forms are taken whatever TERM says, since tmux and most
// emulators send them for every terminal type.
TEST_F(PtyTerminal, XtermKeysUnderEveryTerminalType) {
  for (const char* term : {"xterm-256color", "screen-256color", "tmux-256color", "linux", "vt100"}) {
    Terminal& t = start(term);
    type("\x1b[1~\x1b[A\x1bOB\x1b[1;5D\x1bOP\x1b[24~");
    for (int scan : {71, 72, 80, 115, 59, 134}) EXPECT_EQ(t.waitKey(), key::extended(scan)) << term;
  }
}

TEST_F(PtyTerminal, AnInvalidByteBeepsAndTheNextKeyIsTaken) {
  Terminal& t = start();
  output();
  type("\xFF");
  type("z");
  EXPECT_EQ(t.waitKey(), "z");
  EXPECT_NE(output("\a").find('\a'), std::string::npos);
}

TEST_F(PtyTerminal, FlowControlIsOffWhileTheProgramRunsAndBackAfter) {
  const int fd = fileno(in_);
  termios modes{};
  ASSERT_EQ(tcgetattr(fd, &modes), 0);
  modes.c_iflag |= IXON | IXOFF;
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &modes), 0);
  Terminal& t = start();
  ASSERT_EQ(tcgetattr(fd, &modes), 0);
  EXPECT_EQ(modes.c_iflag & (IXON | IXOFF), 0u);
  t.restore();
  ASSERT_EQ(tcgetattr(fd, &modes), 0);
  EXPECT_EQ(modes.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
}

TEST_F(PtyTerminal, EscapeAloneComesQuickly) {
  Terminal& t = start();
  type("\x1b");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(t.waitKey(), key::escape);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

TEST_F(PtyTerminal, ACharacterCp437LacksBeepsAndIsDropped) {
  Terminal& t = start();
  output();
  type(
      "\xE2\x82\xAC"
      "b");  // the euro sign, then b
  EXPECT_EQ(t.waitKey(), "b");
  EXPECT_NE(output("\a").find('\a'), std::string::npos);
}

TEST_F(PtyTerminal, TheStopDescriptorEndsTheWait) {
  Terminal& t = start();
  char c = 1;
  ASSERT_EQ(write(stop_[1], &c, 1), 1);
  EXPECT_THROW(t.waitKey(), StopRequested);
  EXPECT_THROW(t.pollKey(), StopRequested);
}

TEST_F(PtyTerminal, AClosedTerminalEndsTheInput) {
  Terminal& t = start();
  stopDraining();
  close(master_);
  master_ = -1;
  EXPECT_THROW(t.waitKey(), EndOfInput);
}

// The SGR colours in force where `at` is written, replaying every colour
// sequence before it: {fg, bg}, -1 for the terminal's own.
std::pair<int, int> coloursAt(const std::string& out, std::size_t at) {
  int fg = -1, bg = -1;
  for (std::size_t pos = out.find("\x1b["); pos < at; pos = out.find("\x1b[", pos + 1)) {
    std::size_t end = out.find_first_not_of("0123456789;", pos + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::string params = out.substr(pos + 2, end - pos - 2);
    if (params.empty()) params = "0";
    for (std::size_t p = 0; p < params.size();) {
      std::size_t q = params.find(';', p);
      if (q == std::string::npos) q = params.size();
      int code = q > p ? std::stoi(params.substr(p, q - p)) : 0;
      if (code == 0) fg = bg = -1;
      if (code >= 30 && code <= 37) fg = code - 30;
      if (code >= 90 && code <= 97) fg = code - 90 + 8;
      if (code >= 40 && code <= 47) bg = code - 40;
      p = q + 1;
    }
  }
  return {fg, bg};
}

TEST_F(PtyTerminal, ColoursInThePcOrder) {
  Terminal& t = start();
  Screen s;
  s.at(1, 1) = Cell{'B', 1, 0};   // blue
  s.at(1, 2) = Cell{'R', 4, 0};   // red
  s.at(1, 3) = Cell{'W', 15, 0};  // bright white
  s.at(1, 4) = Cell{'K', 0, 7};   // reverse
  t.present(s);
  // Everything since the terminal was taken over: the pen carries over.
  std::string out = output("K");
  struct Case {
    char ch;
    std::pair<int, int> colours;
  } cases[] = {{'B', {4, 0}}, {'R', {1, 0}}, {'W', {15, 0}}, {'K', {0, 7}}};
  for (const auto& c : cases) {
    std::size_t at = out.rfind(c.ch);  // "\x1b(B" holds a B too
    ASSERT_NE(at, std::string::npos) << c.ch;
    EXPECT_EQ(coloursAt(out, at), c.colours) << c.ch << " in " << out;
  }
}

TEST_F(PtyTerminal, TypingCostsTheTerminalOnlyTheChange) {
  Terminal& t = start();
  Screen s;
  s.cursor = Cursor{2, 9, true, 0, 7};
  t.present(s);
  output();
  s.at(2, 9) = Cell{'a', 15, 0};
  s.cursor.column = 10;
  t.present(s);
  EXPECT_EQ(output("a"), "\x1b[97ma");  // the typing colour, then the key
  s.at(2, 10) = Cell{'b', 15, 0};
  s.cursor.column = 11;
  t.present(s);
  EXPECT_EQ(output("b"), "b");
  s.at(2, 10) = Cell{' ', 15, 0};  // Backspace
  s.cursor.column = 10;
  t.present(s);
  EXPECT_EQ(output(" "), "\b \b");
  t.present(s);  // nothing changed: nothing sent
  s.cursor.column = 20;
  t.present(s);
  EXPECT_EQ(output("C"), "\x1b[10C");
}

TEST_F(PtyTerminal, PaddingOfSlowTerminalsIsNotSentAsText) {
  Terminal& t = start("vt100");  // its clear and attributes carry "$<50>" and the like
  Screen s;
  s.at(1, 1) = Cell{'W', 15, 0};
  t.present(s);
  std::string out = output("W");
  EXPECT_NE(out.find('W'), std::string::npos) << out;
  EXPECT_EQ(out.find("$<"), std::string::npos) << out;
}

TEST_F(PtyTerminal, AScreenMostlyNewIsSentOnACleanOne) {
  Terminal& t = start();
  Screen s;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) s.at(r, c) = Cell{'x', 7, 0};
  t.present(s);
  output();
  t.present(Screen{});
  std::string out = output("\x1b[2J");
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << out;
  EXPECT_LT(out.size(), 40u) << out;
}

TEST_F(PtyTerminal, BrightColoursAreBoldOnEightColourTerminals) {
  Terminal& t = start("xterm");
  Screen s;
  s.at(1, 1) = Cell{'W', 15, 0};
  s.at(1, 2) = Cell{'g', 7, 0};
  output();
  t.present(s);
  std::string out = output("g");
  auto w = out.find('W');
  ASSERT_NE(w, std::string::npos);
  EXPECT_NE(out.rfind("\x1b[0;1m", w), std::string::npos) << out;
  auto g = out.find('g');
  EXPECT_NE(out.rfind("\x1b[m", g), std::string::npos) << out;  // grey is not bold
}

TEST_F(PtyTerminal, Cp437IsDrawnAsUnicodeAndOnlyChangesAreSent) {
  Terminal& t = start();
  Screen s;
  s.at(2, 1).ch = 0xC9;  // ╔
  s.at(2, 2).ch = 0xDC;  // ▄
  s.at(2, 3).ch = 0x01;  // ☺
  s.at(2, 4).ch = 0x7F;  // ⌂
  for (int c = 1; c <= 80; ++c) s.at(10, c).ch = 'x';
  output();
  t.present(s);
  EXPECT_NE(output("⌂").find("╔▄☺⌂"), std::string::npos);

  s.at(10, 40).ch = 'Q';
  t.present(s);
  std::string change = output("Q");
  EXPECT_NE(change.find('Q'), std::string::npos);
  EXPECT_LT(change.size(), 80u) << change;
}

// tmux repeats only an ASCII character with rep, pyte none: every
// character is sent.
TEST_F(PtyTerminal, NothingIsSentAsARepeat) {
  Terminal& t = start();
  Screen s;
  for (int c = 1; c <= 78; ++c) {
    s.at(1, c).ch = 0xCD;  // ═
    s.at(2, c).ch = 'x';
  }
  output();
  t.present(s);
  std::string out = output(std::string(78, 'x'));
  std::string lines;
  for (int i = 0; i < 78; ++i) lines += "═";
  EXPECT_NE(out.find(lines), std::string::npos) << out;
  EXPECT_NE(out.find(std::string(78, 'x')), std::string::npos) << out;
}

// A box row and a letter, as sent in a locale that is not UTF-8.
TEST_F(PtyTerminal, OtherCharacterSetsGetTheirOwnBytesAndTheLineDrawingSet) {
  Screen s;
  const std::uint8_t row[] = {0xC9, 0xCD, 0xCD, 0xBB, 0x82, 0xDC, 0x01, 'k'};  // ╔══╗é▄☺k
  for (std::size_t i = 0; i < sizeof row; ++i) s.at(3, 1 + static_cast<int>(i)).ch = row[i];
  struct Case {
    const char* term;
    const char* codeset;
    std::string bytes;
  } cases[] = {
      // Double lines drawn single; é in Latin-1; no block in xterm's set.
      {"xterm-256color", "ISO-8859-1", "\x1b(0lqqk\x1b(B\xE9??k"},
      {"xterm-256color", "ANSI_X3.4-1968", "\x1b(0lqqk\x1b(B???k"},
      // The Linux console shifts to its second set, made the line drawing by enacs.
      {"linux", "ISO-8859-1", "\x0elqqk\x0f\xE9\x0e" "0\x0f?k"},
      {"screen-256color", "ANSI_X3.4-1968", "\x0elqqk\x0f?\x0e" "0\x0f?k"},
  };
  for (const auto& c : cases) {
    Terminal& t = start(c.term, c.codeset);
    output();
    t.present(s);
    std::string out = output("k");
    EXPECT_NE(out.find(c.bytes), std::string::npos) << c.term << " " << c.codeset << ": " << out;
    EXPECT_EQ(out.find("\xE2"), std::string::npos) << "no UTF-8 for " << c.term;
    if (std::string(c.term) != "xterm-256color") {
      EXPECT_NE(out.find("\x1b)0"), std::string::npos) << c.term << " enacs";
    }
  }
}

TEST_F(PtyTerminal, KeysInALatin1Locale) {
  Terminal& t = start("xterm-256color", "ISO-8859-1");
  type("\xE9\xA3");
  EXPECT_EQ(t.waitKey(), "\x82");  // é
  EXPECT_EQ(t.waitKey(), "\x9C");  // £
}

TEST(TooSmallMessage, FitsEverySizeWithNoWordCut) {
  EXPECT_EQ(tooSmallMessage(10, 40),
            (std::vector<std::string>{"Kitchora needs 80 x 25: please enlarge", "the window."}));
  EXPECT_EQ(tooSmallMessage(24, 80),
            std::vector<std::string>{"Kitchora needs 80 x 25: please enlarge the window."});
  EXPECT_EQ(tooSmallMessage(1, 30), std::vector<std::string>{"Kitchora needs 80 x 25."});
  EXPECT_EQ(tooSmallMessage(1, 1), std::vector<std::string>{"!"});
  const std::string words = " Kitchora needs 80 x 25: please enlarge the window. 25. 25 Needs 80x25 ! ";
  for (int rows = 1; rows <= 25; ++rows) {
    for (int columns = 1; columns <= 80; ++columns) {
      std::vector<std::string> lines = tooSmallMessage(rows, columns);
      ASSERT_FALSE(lines.empty());
      EXPECT_LE(lines.size(), static_cast<std::size_t>(rows)) << rows << "x" << columns;
      for (const std::string& line : lines) {
        EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << rows << "x" << columns;
        std::size_t at = 0;
        while (at < line.size()) {
          std::size_t end = std::min(line.find(' ', at), line.size());
          EXPECT_NE(words.find(" " + line.substr(at, end - at) + " "), std::string::npos)
              << "a cut word at " << rows << "x" << columns << ": " << line;
          at = end + 1;
        }
      }
    }
  }
}

TEST_F(PtyTerminal, CursorPlaceVisibilityAndShape) {
  Terminal& t = start();
  Screen s;
  s.cursor = Cursor{20, 62, true, 0, 7};
  output();
  t.present(s);
  std::string out = output("\x1b[2 q");
  EXPECT_NE(out.find("\x1b[20;62H"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[2 q"), std::string::npos) << out;  // the full block
  s.cursor.visible = false;
  t.present(s);
  EXPECT_NE(output("\x1b[?25l").find("\x1b[?25l"), std::string::npos);
  s.cursor.visible = true;
  t.present(s);
  output();
  t.restore();
  std::string end = output("\x1b[0 q");
  EXPECT_NE(end.find("\x1b[0 q"), std::string::npos) << end;  // the terminal's own shape again
  EXPECT_NE(t.emergencyRestoreBytes().find("\x1b[?1049l"), std::string::npos);
}

TEST_F(PtyTerminal, TooSmallShowsAMessageAndAResizeBringsTheScreenBack) {
  Terminal& t = start();
  Screen s;
  const std::string hello = "Hello from row five";
  for (std::size_t i = 0; i < hello.size(); ++i)
    s.at(5, 1 + static_cast<int>(i)).ch = static_cast<std::uint8_t>(hello[i]);
  t.present(s);
  output(hello);

  resize(10, 40);
  t.present(s);
  EXPECT_TRUE(t.tooSmall());
  std::string message = output("window.");
  EXPECT_NE(message.find("needs 80 x 25: please enlarge"), std::string::npos) << message;
  EXPECT_NE(message.find("the window."), std::string::npos) << message;

  resize(30, 100);
  type("z");
  EXPECT_EQ(t.waitKey(), "z");
  EXPECT_FALSE(t.tooSmall());
  EXPECT_NE(output(hello).find(hello), std::string::npos);  // painted again in full
}

TEST_F(PtyTerminal, ATerminalTooSmallAtTheStartWaitsToo) {
  setSize(24, 80);
  Terminal& t = start();
  EXPECT_TRUE(t.tooSmall());
  resize(25, 80);
  type("k");
  EXPECT_EQ(t.waitKey(), "k");
  EXPECT_FALSE(t.tooSmall());
}

TEST_F(PtyTerminal, AfterAStopTheModesAreTakenAgainAndTheScreenPaintedInFull) {
  Terminal& t = start();
  Screen s;
  const std::string hello = "Hello from row five";
  for (std::size_t i = 0; i < hello.size(); ++i)
    s.at(5, 1 + static_cast<int>(i)).ch = static_cast<std::uint8_t>(hello[i]);
  t.present(s);
  output(hello);

  // Stopped from outside (SIGSTOP), the shell took the terminal in its own
  // cooked modes; then SIGCONT.
  int fd = fileno(in_);
  termios modes{};
  ASSERT_EQ(tcgetattr(fd, &modes), 0);
  modes.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &modes), 0);
  pthread_kill(pthread_self(), SIGCONT);

  // In cooked modes a lone key would never arrive: fail rather than hang.
  std::atomic<bool> done{false};
  std::thread watchdog([this, &done] {
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(10ms);
    if (done) return;
    char c = 1;
    ssize_t n = write(stop_[1], &c, 1);
    (void)n;
  });
  type("z");
  std::string key;
  EXPECT_NO_THROW(key = t.waitKey());
  done = true;
  watchdog.join();
  EXPECT_EQ(key, "z");
  ASSERT_EQ(tcgetattr(fd, &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
  std::string out = output(hello);
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << out;  // the alternate screen again
  EXPECT_NE(out.find(hello), std::string::npos) << out;
}

}  // namespace
}  // namespace kitchora
