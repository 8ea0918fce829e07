// The plotter without a terminal: golden bytes for a fixed capability set,
// and its diff of the screen checked against a plot of the whole screen on
// many screens, by replaying both on a model of the fake terminal.
#include "console/plotter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "console/capabilities.h"

namespace kitchora {
namespace {

// A terminal whose every capability is a token of its own, ESC "{" name and
// parameters "}", so that a golden reads as what was asked for and a replay
// needs to know only these tokens. No glyph the plotter sends holds ESC.
class FakeCapabilities : public Capabilities {
 public:
  explicit FakeCapabilities(std::set<std::string> absent = {}, int colours = 16) {
    for (const char* name : {"cup", "cuf", "cub", "cub1", "cr", "cud1", "el", "clear", "sgr0",
                             "sgr", "bold", "rev", "setaf", "setab", "civis", "cnorm", "Ss",
                             "smacs", "rmacs", "enacs"}) {
      if (!absent.count(name)) strings[name] = std::string("\x1b{") + name + "}";
    }
    if (!absent.count("acsc")) strings["acsc"] = "llqqkkxxjjmmttuuvvwwnn00aa~~ff";
    flags = {"bce", "xenl", "am"};
    for (const std::string& name : absent) flags.erase(name);
    numbers["colors"] = colours;
    numbers["pairs"] = colours * colours;
  }

  std::string string(const char* name) const override {
    auto it = strings.find(name);
    return it == strings.end() ? "" : it->second;
  }
  bool flag(const char* name) const override { return flags.count(name) > 0; }
  int number(const char* name) const override {
    auto it = numbers.find(name);
    return it == numbers.end() ? -1 : it->second;
  }
  std::string filled(const char* name, std::initializer_list<int> parameters) const override {
    if (!strings.count(name)) return "";
    std::string s = std::string("\x1b{") + name;
    for (int p : parameters) s += " " + std::to_string(p);
    return s + "}";
  }

  std::map<std::string, std::string> strings;
  std::set<std::string> flags;
  std::map<std::string, int> numbers;
};

// --- golden bytes ---

// A screen of blanks with `text` from (row, column) in fg on bg.
Screen screenWith(int row, int column, const std::string& text, int fg = 7, int bg = 0) {
  Screen s;
  for (std::size_t i = 0; i < text.size(); ++i)
    s.at(row, column + static_cast<int>(i)) =
        Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(fg),
             static_cast<std::uint8_t>(bg)};
  return s;
}

TEST(PlotterGolden, TheFirstScreenIsPaintedOnAClearedOne) {
  FakeCapabilities caps;
  Plotter plotter(caps, "UTF-8");
  Screen s = screenWith(1, 1, "A", 15, 1);
  s.cursor = Cursor{2, 3, true, 0, 7};
  EXPECT_EQ(plotter.present(s),
            "\x1b{sgr0}\x1b{setaf 7}\x1b{setab 0}\x1b{clear}"  // the blank pen, then clear
            "\x1b{setaf 15}\x1b{setab 4}A"                      // 15 on 1: blue is 4 to terminfo
            "\x1b{cup 1 2}\x1b{cnorm}\x1b{Ss 2}");              // a full-block cursor
}

// A key typed into a field costs its glyph and no more: the pen, the
// cursor's place and its shape are known.
TEST(PlotterGolden, ATypedKeyCostsItsGlyph) {
  FakeCapabilities caps;
  Plotter plotter(caps, "UTF-8");
  Screen s = screenWith(2, 1, " Name: ");
  s.cursor = Cursor{2, 9, true, 0, 7};
  plotter.present(s);
  s.at(2, 9) = Cell{'P', 15, 0};
  s.cursor.column = 10;
  EXPECT_EQ(plotter.present(s), "\x1b{setaf 15}P");
  s.at(2, 10) = Cell{'e', 15, 0};
  s.cursor.column = 11;
  EXPECT_EQ(plotter.present(s), "e");
  s.cursor = Cursor{2, 9, true, 6, 7};  // back, and an underline
  EXPECT_EQ(plotter.present(s), "\x1b{cub 2}\x1b{Ss 4}");
  EXPECT_EQ(plotter.present(s), "");  // nothing changed, nothing sent
}

TEST(PlotterGolden, CapabilitiesAsTheTerminalHasThem) {
  struct Case {
    const char* what;
    FakeCapabilities caps;
    const char* codeset;
    std::string bytes;
  } cases[] = {
      // 8 colours: the bright half as bold.
      {"eight colours", FakeCapabilities({}, 8), "UTF-8",
       "\x1b{cup 1 3}\x1b{sgr 0 0 0 0 0 1 0 0 0}\x1b{setaf 7}\x1b{setab 0}Hi"},
      // No colours: bright as bold, any background as reverse.
      {"no colours", FakeCapabilities({}, 0), "UTF-8", "\x1b{cup 1 3}\x1b{sgr 0 0 0 0 0 1 0 0 0}Hi"},
      // Without sgr, the attributes one by one.
      {"no sgr", FakeCapabilities({"sgr"}, 0), "UTF-8", "\x1b{cup 1 3}\x1b{sgr0}\x1b{bold}Hi"},
      // The pen is known: only the foreground changes.
      {"sixteen colours", FakeCapabilities(), "UTF-8", "\x1b{cup 1 3}\x1b{setaf 15}Hi"},
      // The box corner from the terminal's line drawing, a letter in the
      // locale's set, the set put back.
      {"line drawing", FakeCapabilities(), "ANSI_X3.4-1968",
       "\x1b{cup 1 3}\x1b{setaf 15}\x1b{enacs}\x1b{smacs}l\x1b{rmacs}i"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plotter plotter(c.caps, c.codeset);
    Screen s;
    s.cursor.visible = false;
    plotter.present(s);
    s.at(2, 4) = Cell{c.codeset[0] == 'U' ? std::uint8_t('H') : std::uint8_t(0xC9), 15, 0};
    s.at(2, 5) = Cell{c.codeset[0] == 'U' ? std::uint8_t('i') : std::uint8_t('i'), 15, 0};
    std::string bytes = plotter.present(s);
    // The cursor is hidden and stays at 1,1: moving it back ends the bytes.
    const std::string back = bytes.substr(bytes.rfind("\x1b{"));
    EXPECT_EQ(bytes.substr(0, bytes.size() - back.size()), c.bytes);
  }
}

// Padding ("$<5>") is a delay for slow terminals; sent, it shows as text.
TEST(PlotterGolden, PaddingIsNotSentAsText) {
  FakeCapabilities caps;
  caps.strings["el"] = "\x1b{el}$<3>";
  caps.strings["sgr0"] = "\x1b{sgr0}$<2>";
  struct PaddedCup : FakeCapabilities {
    using FakeCapabilities::FakeCapabilities;
    std::string filled(const char* name, std::initializer_list<int> p) const override {
      return FakeCapabilities::filled(name, p) + "$<5*>";
    }
  } padded;
  EXPECT_EQ(Plotter(padded, "UTF-8").tooSmall(3, 20),
            "\x1b{cup 0 0}Kitchora needs 80 x\x1b{cup 1 0}25: please enlarge\x1b{cup 2 0}the window.");
  Plotter plotter(caps, "UTF-8");
  Screen s = screenWith(1, 1, std::string(80, 'x'));
  s.cursor.visible = false;
  plotter.present(s);
  s = screenWith(1, 1, "x");
  s.cursor.visible = false;
  // The x written again is shorter than a move over it.
  EXPECT_EQ(plotter.present(s), "x\x1b{el}\x1b{cr}");
  EXPECT_EQ(plotter.emergencyRestore(), "\x1b{sgr0}\x1b{cnorm}\x1b{Ss 0}");
}

TEST(PlotterGolden, TheTooSmallMessageKeepsOffTheLastCell) {
  FakeCapabilities caps;
  caps.flags.erase("xenl");  // writing the bottom-right cell would scroll
  Plotter plotter(caps, "UTF-8");
  EXPECT_EQ(plotter.tooSmall(1, 5), "\x1b{cup 0 0}80x2");
  EXPECT_EQ(plotter.tooSmall(1, 1), "\x1b{cup 0 0}");
  FakeCapabilities safe;
  EXPECT_EQ(Plotter(safe, "UTF-8").tooSmall(1, 1), "\x1b{cup 0 0}!");
}

TEST(PlotterGolden, GivingTheTerminalBack) {
  FakeCapabilities caps;
  Plotter plotter(caps, "ANSI_X3.4-1968");
  Screen s = screenWith(1, 1, "\xC9", 15, 1);
  s.cursor.visible = false;
  plotter.present(s);
  EXPECT_EQ(plotter.plain(), "\x1b{sgr0}\x1b{rmacs}\x1b{cnorm}");
  EXPECT_EQ(plotter.plainPen(), "\x1b{sgr0}");
  EXPECT_EQ(plotter.ownShape(), "");  // no shape was set
  s.cursor.visible = true;
  plotter.present(s);
  EXPECT_EQ(plotter.ownShape(), "\x1b{Ss 0}");
  plotter.forgetAll();
  EXPECT_EQ(plotter.plain(), "\x1b{rmacs}");  // the set is not known
  EXPECT_EQ(plotter.ownShape(), "");
  EXPECT_EQ(plotter.emergencyRestore(), "\x1b{rmacs}\x1b{sgr0}\x1b{cnorm}\x1b{Ss 0}");
}

// The description ncurses reads for xterm-256color gives the bytes the
// program sends to such a terminal.
TEST(PlotterGolden, TerminfoXterm) {
  TerminfoDescription xterm("xterm-256color");
  TerminfoCapabilities caps = xterm.capabilities();
  Plotter plotter(caps, "UTF-8");
  Screen s = screenWith(2, 2, "Name:");
  s.cursor = Cursor{2, 9, true, 0, 7};
  EXPECT_EQ(plotter.present(s),
            // Two blanks written again are shorter than a move over them.
            "\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[H\x1b[2J\x1b[2;2HName:  \x1b[?12l\x1b[?25h\x1b[2 q");
  s.at(2, 9) = Cell{'P', 15, 0};
  s.cursor.column = 10;
  EXPECT_EQ(plotter.present(s), "\x1b[97mP");
  EXPECT_EQ(caps.filled("cup", {4, 9}), "\x1b[5;10H");
  EXPECT_EQ(caps.string("nonesuch"), "");
}

// On a vt100 in an ASCII locale the box lines are the terminal's line
// drawing, switched in with SO. A change of most of the screen is plotted
// twice, as a diff and whole on a cleared screen, and the shorter sent;
// whichever it is, its first line must be switched in, whatever the other
// plot left the set in.
TEST(PlotterGolden, Vt100LineDrawingAfterALargeChange) {
  TerminfoDescription vt100("vt100");
  TerminfoCapabilities caps = vt100.capabilities();
  Plotter plotter(caps, "ANSI_X3.4-1968");
  Screen s;
  plotter.present(s);
  for (int r = 1; r <= 12; ++r) {
    s.at(r, 1) = Cell{0xBA, 7, 0};
    s.at(r, 2) = Cell{'a', 7, 0};
    s.at(r, 80) = Cell{0xBA, 7, 0};
  }
  const std::string bytes = plotter.present(s);
  const std::size_t line = bytes.find('x');
  ASSERT_NE(line, std::string::npos);
  EXPECT_NE(bytes.substr(0, line).rfind('\x0e'), std::string::npos);  // SO before it
  EXPECT_NE(bytes.find("\x1b(B\x1b)0"), std::string::npos);            // and enacs
}

// --- rows compared as bytes ---

// sameRow compares bytes; cell by cell is the plain way, and its oracle.
TEST(SameRow, AgreesWithACellByCellCompare) {
  std::mt19937 random(7);
  Screen a, b;
  int same = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const int row = 1 + static_cast<int>(random() % 25);
    const int edits = static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      Screen& s = random() % 2 ? a : b;
      Cell& cell = s.at(row, 1 + static_cast<int>(random() % 80));
      switch (random() % 3) {
        case 0: cell.ch = static_cast<std::uint8_t>(random() % 4); break;
        case 1: cell.fg = static_cast<std::uint8_t>(random() % 3); break;
        default: cell.bg = static_cast<std::uint8_t>(random() % 2); break;
      }
    }
    if (random() % 4 == 0) b = a;
    const bool plain = std::equal(&a.at(row, 1), &a.at(row, 1) + 80, &b.at(row, 1));
    ASSERT_EQ(sameRow(a, b, row), plain) << "trial " << trial;
    same += plain ? 1 : 0;
  }
  EXPECT_GT(same, 1000);  // both answers were met often
  EXPECT_LT(same, 19000);
}

// --- the diff against the whole screen ---

// What the fake terminal shows, from the bytes the plotter sends it.
class FakeTerminal {
 public:
  struct Shown {
    std::string glyph;
    bool lineDrawing = false;
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend void PrintTo(const Shown& s, std::ostream* os) {
      *os << "'" << s.glyph << "'" << (s.lineDrawing ? " acs" : "") << " " << s.fg << " on "
          << s.bg << (s.bold ? " bold" : "") << (s.reverse ? " reverse" : "");
    }
  };

  FakeTerminal(bool utf8, bool bce, std::mt19937& random) : utf8_(utf8), bce_(bce) {
    // Anything at all on it to start with.
    for (auto& row : cells_)
      for (Shown& c : row) c = Shown{std::string(1, static_cast<char>('a' + random() % 26)), false,
                                     static_cast<int>(random() % 8), static_cast<int>(random() % 8)};
    row_ = 1 + static_cast<int>(random() % 25);
    column_ = 1 + static_cast<int>(random() % 80);
    acs_ = random() % 2 == 0;
  }

  // Replays `bytes`; false (with the reason) at anything the terminal would
  // not take as the plotter meant it.
  testing::AssertionResult feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        const std::size_t end = bytes.find('}', i);
        if (bytes.compare(i, 2, "\x1b{") != 0 || end == std::string::npos)
          return testing::AssertionFailure() << "not a token at " << i;
        std::string name;
        std::vector<int> p;
        std::string token = bytes.substr(i + 2, end - i - 2);
        std::size_t at = token.find(' ');
        name = token.substr(0, at);
        while (at != std::string::npos) {
          std::size_t next = token.find(' ', at + 1);
          p.push_back(std::stoi(token.substr(at + 1, next - at - 1)));
          at = next;
        }
        if (auto why = take(name, p); !why.empty()) return testing::AssertionFailure() << why;
        i = end + 1;
        continue;
      }
      std::size_t length = 1;
      if (utf8_) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      }
      if (column_ > 80) return testing::AssertionFailure() << "a glyph beyond the margin";
      Shown& c = cells_[row_ - 1][column_ - 1];
      c = Shown{bytes.substr(i, length), acs_ && !utf8_, pen_.fg, pen_.bg, pen_.bold, pen_.reverse};
      // A blank shows no foreground, unless reversed.
      if (c.glyph == " " && !c.lineDrawing && !c.reverse) {
        c.fg = -1;
        c.bold = false;
      }
      ++column_;
      i += length;
    }
    return testing::AssertionSuccess();
  }

  const Shown& at(int row, int column) const { return cells_[row - 1][column - 1]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool visible() const { return visible_; }
  int shape() const { return shape_; }

 private:
  struct Pen {
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
  };

  std::string take(const std::string& name, const std::vector<int>& p) {
    auto blank = [this] { return Shown{" ", false, -1, bce_ ? pen_.bg : -1, false, false}; };
    if (name == "cup") {
      row_ = p.at(0) + 1;
      column_ = p.at(1) + 1;
    } else if (name == "cuf") {
      column_ += p.at(0);
    } else if (name == "cub") {
      column_ -= p.at(0);
    } else if (name == "cub1") {
      --column_;
    } else if (name == "cr") {
      column_ = 1;
    } else if (name == "cud1") {
      if (row_ == 25) return "a line feed on the last row scrolls";
      ++row_;
    } else if (name == "el") {
      for (int c = column_; c <= 80; ++c) cells_[row_ - 1][c - 1] = blank();
    } else if (name == "clear") {
      for (auto& row : cells_)
        for (Shown& c : row) c = blank();
      row_ = column_ = 1;
    } else if (name == "sgr0") {
      pen_ = Pen{};
    } else if (name == "sgr") {
      pen_ = Pen{-1, -1, p.at(5) != 0, p.at(2) != 0};
    } else if (name == "bold") {
      pen_.bold = true;
    } else if (name == "rev") {
      pen_.reverse = true;
    } else if (name == "setaf") {
      pen_.fg = p.at(0);
    } else if (name == "setab") {
      pen_.bg = p.at(0);
    } else if (name == "enacs") {
      enabled_ = true;
    } else if (name == "smacs") {
      if (!enabled_) return "line drawing before enacs";
      acs_ = true;
    } else if (name == "rmacs") {
      acs_ = false;
    } else if (name == "civis") {
      visible_ = false;
    } else if (name == "cnorm") {
      visible_ = true;
    } else if (name == "Ss") {
      shape_ = p.at(0);
    } else {
      return "unknown token " + name;
    }
    if (column_ < 1 || column_ > 81 || row_ < 1 || row_ > 25) return "the cursor off the screen";
    return "";
  }

  bool utf8_, bce_;
  Shown cells_[25][80];
  int row_ = 1, column_ = 1;
  Pen pen_;
  bool acs_ = false, enabled_ = false, visible_ = true;
  int shape_ = -1;
};

// Screens of a frame's kind: runs of blanks and box lines, some text, a few
// colours, and each next one a small or a large change of the last.
class ScreenMaker {
 public:
  explicit ScreenMaker(std::mt19937& random) : random_(random) {}

  Screen next(const Screen& last) {
    Screen s = last;
    const int kind = pick(10);
    const int edits = kind < 6 ? 1 + pick(3) : kind < 9 ? 20 + pick(200) : 2000;
    for (int e = 0; e < edits; ++e) {
      const int row = 1 + pick(25), column = 1 + pick(80), length = 1 + pick(kind < 6 ? 3 : 40);
      const Cell cell = randomCell();
      for (int c = column; c < column + length && c <= 80; ++c) s.at(row, c) = cell;
    }
    if (pick(3) == 0) {
      s.cursor = Cursor{1 + pick(25), 1 + pick(80), pick(4) != 0, pick(2) == 0 ? 0 : 6, 7};
    }
    return s;
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  Cell randomCell() {
    static constexpr std::uint8_t kChars[] = {' ', ' ', ' ', 'a', 'Z', '{', '0', 0xCD, 0xBA, 0xC9,
                                              0xBB, 0xC4, 0xB3, 0xDC, 0xB0, 0x82, 0x00, 0x1B, 0xFE};
    static constexpr std::uint8_t kFg[] = {7, 7, 15, 0, 1, 12};
    static constexpr std::uint8_t kBg[] = {0, 0, 0, 7, 1};
    return Cell{kChars[pick(sizeof kChars)], kFg[pick(sizeof kFg)], kBg[pick(sizeof kBg)]};
  }
  std::mt19937& random_;
};

// Every sequence of screens gives, through the diff, what a plot of the
// whole screen gives on a terminal that may hold anything: the same glyphs,
// pens, cursor and shape, for each capability set.
TEST(PlotterDiff, GivesWhatTheWholeScreenGives) {
  struct Case {
    const char* what;
    std::set<std::string> absent;
    int colours;
    const char* codeset;
    bool sgr0EndsLineDrawing;
  } cases[] = {
      {"xterm-like, UTF-8", {}, 16, "UTF-8", false},
      {"xterm-like, ASCII", {}, 16, "ANSI_X3.4-1968", false},
      {"sgr0 ends the line drawing", {}, 16, "ANSI_X3.4-1968", true},
      {"eight colours, no bce", {"bce"}, 8, "ISO-8859-1", false},
      {"no colours", {}, 0, "ANSI_X3.4-1968", false},
      {"no colours, no sgr", {"sgr"}, 0, "UTF-8", false},
      {"cup and nothing else", {"cuf", "cub", "cub1", "cr", "cud1", "el", "clear", "Ss"}, 16,
       "UTF-8", false},
      {"last cell unsafe, no clear", {"xenl", "clear"}, 16, "ANSI_X3.4-1968", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCapabilities caps(c.absent, c.colours);
    if (c.sgr0EndsLineDrawing) caps.strings["sgr0"] = "\x1b{sgr0}\x1b{rmacs}";
    const bool utf8 = std::string(c.codeset) == "UTF-8";
    const bool bce = !c.absent.count("bce");
    std::mt19937 random(20);
    ScreenMaker maker(random);
    Plotter diffing(caps, c.codeset);
    FakeTerminal diffed(utf8, bce, random);
    Screen wanted;
    for (int step = 0; step < 150; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      wanted = maker.next(wanted);
      ASSERT_TRUE(diffed.feed(diffing.present(wanted)));
      if (step % 37 == 5) diffing.forgetScreen();  // as after ncurses has drawn

      Plotter whole(caps, c.codeset);
      FakeTerminal fresh(utf8, bce, random);
      ASSERT_TRUE(fresh.feed(whole.present(wanted)));
      for (int r = 1; r <= 25; ++r) {
        for (int col = 1; col <= 80; ++col) {
          // The bottom-right cell is never written where that would scroll.
          if (r == 25 && col == 80 && c.absent.count("xenl")) continue;
          ASSERT_EQ(diffed.at(r, col), fresh.at(r, col)) << "at " << r << "," << col;
          if (utf8) {
            const char ch = static_cast<char>(wanted.at(r, col).ch);
            ASSERT_EQ(diffed.at(r, col).glyph, cp437::toUtf8(std::string_view(&ch, 1)));
          }
        }
      }
      ASSERT_EQ(diffed.row(), wanted.cursor.row);
      ASSERT_EQ(diffed.column(), wanted.cursor.column);
      ASSERT_EQ(diffed.visible(), wanted.cursor.visible);
      if (wanted.cursor.visible) {
        ASSERT_EQ(diffed.shape(), fresh.shape());
      }
    }
  }
}

}  // namespace
}  // namespace kitchora
