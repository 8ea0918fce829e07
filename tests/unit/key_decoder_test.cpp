// The bytes a terminal sends, at the times it sends them, turned into keys
// and beeps.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace kitchora {
namespace {

const std::string kBeep = "BEEP";

// Bytes arriving at a time (ms); a chunk with no bytes is a wait that found
// nothing more.
struct Chunk {
  KeyDecoder::Millis at;
  std::string bytes;
};

std::vector<std::string> decode(const char* codeset, const std::vector<Chunk>& chunks) {
  KeyDecoder d(codeset);
  std::vector<std::string> out;
  for (const Chunk& c : chunks) {
    if (c.bytes.empty()) {
      d.tick(c.at);
    } else {
      d.feed(c.bytes, c.at);
    }
    while (d.hasEvent()) {
      KeyEvent e = d.takeEvent();
      out.push_back(e.beep() ? kBeep : e.key);
    }
  }
  return out;
}

std::string ext(int scan) { return key::extended(scan); }

struct Case {
  const char* what;
  std::vector<Chunk> chunks;
  std::vector<std::string> keys;
};

void check(const char* codeset, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Whatever is still held is given up at the end, long after.
    std::vector<Chunk> chunks = c.chunks;
    chunks.push_back({100000, ""});
    EXPECT_EQ(decode(codeset, chunks), c.keys) << codeset << ": " << c.what;
  }
}

TEST(KeyDecoder, CharactersInUtf8) {
  check("UTF-8", {
                     {"letters", {{0, "ab"}}, {"a", "b"}},
                     {"e acute", {{0, "\xC3\xA9"}}, {"\x82"}},
                     {"box corner typed", {{0, "\xE2\x95\x94"}}, {"\xC9"}},
                     {"a character split over two reads", {{0, "\xC3"}, {5, "\xA9"}}, {"\x82"}},
                     {"euro sign: not in the PC set", {{0, "\xE2\x82\xAC" "b"}}, {kBeep, "b"}},
                     {"FF begins nothing", {{0, "\xFF" "abc"}}, {kBeep, "a", "b", "c"}},
                     {"C3 28: the second byte cannot continue",
                      {{0, "\xC3\x28"}},
                      {kBeep, "("}},
                     {"E2 94 then ASCII", {{0, "\xE2\x94" "ab"}}, {kBeep, "a", "b"}},
                     {"Latin-1 E9 in a UTF-8 locale", {{0, "\xE9" "x"}}, {kBeep, "x"}},
                     {"E9 at the end: given up after the wait", {{0, "\xE9"}}, {kBeep}},
                     {"a lone continuation byte", {{0, "\x94" "z"}}, {kBeep, "z"}},
                     {"overlong slash", {{0, "\xC0\xAF" "q"}}, {kBeep, kBeep, "q"}},
                     {"an incomplete character then Escape",
                      {{0, "\xE2\x94\x1b"}, {30, ""}},
                      {kBeep, key::escape}},
                 });
}

TEST(KeyDecoder, CharactersInSingleByteSets) {
  check("ISO-8859-1", {
                          {"e acute is E9", {{0, "\xE9"}}, {"\x82"}},
                          {"pound sign", {{0, "\xA3"}}, {"\x9C"}},
                          {"UTF-8 bytes are two Latin-1 letters", {{0, "\xC3\xA9"}}, {kBeep, kBeep}},
                          {"a C1 control", {{0, "\x85" "k"}}, {kBeep, "k"}},
                      });
  check("ANSI_X3.4-1968", {
                              {"ASCII", {{0, "Az"}}, {"A", "z"}},
                              {"any high byte beeps", {{0, "\xE9\xC3\xA9" "k"}},
                               {kBeep, kBeep, kBeep, "k"}},
                          });
}

TEST(KeyDecoder, ControlKeys) {
  check("UTF-8", {
                     {"CR and LF are Enter", {{0, "\r\n"}}, {key::enter, key::enter}},
                     {"DEL and Ctrl-H are Backspace", {{0, "\x7f\b"}},
                      {key::backspace, key::backspace}},
                     {"Ctrl-S and Ctrl-Q are keys", {{0, "\x13\x11"}}, {"\x13", "\x11"}},
                     {"Tab", {{0, "\t"}}, {"\t"}},
                     {"Ctrl-@", {{0, std::string(1, '\0')}}, {ext(3)}},
                 });
}

TEST(KeyDecoder, EscapeAndAlt) {
  check("UTF-8", {
                     {"a lone Escape, after the wait", {{0, "\x1b"}, {30, ""}}, {key::escape}},
                     {"no Escape before the wait is over", {{0, "\x1b"}, {10, ""}}, {key::escape}},
                     {"Alt+x is 0, 45", {{0, "\x1bx"}}, {ext(45)}},
                     {"Alt+X the same", {{0, "\x1bX"}}, {ext(45)}},
                     {"Alt+q, Alt+m", {{0, "\x1bq\x1bm"}}, {ext(16), ext(50)}},
                     {"Alt+1, Alt+0, Alt+=", {{0, "\x1b" "1\x1b" "0\x1b="}},
                      {ext(120), ext(129), ext(131)}},
                     {"Escape, then x a while later", {{0, "\x1b"}, {30, ""}, {40, "x"}},
                      {key::escape, "x"}},
                     {"two Escapes", {{0, "\x1b\x1b"}, {30, ""}}, {key::escape, key::escape}},
                     {"Escape then Enter", {{0, "\x1b\r"}}, {key::escape, key::enter}},
                     {"Escape then Up", {{0, "\x1b\x1b[A"}}, {key::escape, ext(72)}},
                     {"typed ahead: an Escape read late with what follows it",
                      {{0, "\x1b"}, {200, "[A"}},
                      {ext(72)}},
                 });
}

TEST(KeyDecoder, SequencesWhateverTheTerminalType) {
  check("UTF-8",
        {
            {"cursor keys, normal mode", {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}},
             {ext(72), ext(80), ext(77), ext(75)}},
            {"cursor keys, application mode", {{0, "\x1bOA\x1bOD"}}, {ext(72), ext(75)}},
            {"Home and End, four ways",
             {{0, "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}},
             {ext(71), ext(79), ext(71), ext(79), ext(71), ext(79), ext(71), ext(79)}},
            {"Ins Del PgUp PgDn", {{0, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}},
             {ext(82), ext(83), ext(73), ext(81)}},
            {"F1 to F4, SS3", {{0, "\x1bOP\x1bOQ\x1bOR\x1bOS"}},
             {ext(59), ext(60), ext(61), ext(62)}},
            {"F1 and F5 to F12, vt220", {{0, "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~"}},
             {ext(59), ext(63), ext(64), ext(68), ext(133), ext(134)}},
            {"F1 to F5, Linux console", {{0, "\x1b[[A\x1b[[E"}}, {ext(59), ext(63)}},
            {"Ctrl+arrows", {{0, "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C"}},
             {ext(141), ext(145), ext(115), ext(116)}},
            {"Alt+Up, Shift+Up", {{0, "\x1b[1;3A\x1b[1;2A"}}, {ext(152), ext(72)}},
            {"Ctrl+Home, Ctrl+End, Ctrl+PgUp, Ctrl+Del",
             {{0, "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[3;5~"}},
             {ext(119), ext(117), ext(132), ext(147)}},
            {"Shift, Ctrl and Alt with F1", {{0, "\x1b[1;2P\x1b[1;5P\x1b[1;3P"}},
             {ext(84), ext(94), ext(104)}},
            {"Shift+F5, Ctrl+F10, Alt+F12", {{0, "\x1b[15;2~\x1b[21;5~\x1b[24;3~"}},
             {ext(88), ext(103), ext(140)}},
            {"Shift+F11, Shift+F12", {{0, "\x1b[23;2~\x1b[24;2~"}}, {ext(135), ext(136)}},
            {"Shift+F3 as the Linux console sends it", {{0, "\x1b[25~"}}, {ext(86)}},
            {"Shift-Tab", {{0, "\x1b[Z"}}, {ext(15)}},
            {"keypad in application mode", {{0, "\x1bOp\x1bOy\x1bOM\x1bOk"}},
             {"0", "9", key::enter, "+"}},
        });
}

TEST(KeyDecoder, UnknownAndBrokenSequences) {
  check("UTF-8",
        {
            {"an unknown CSI is dropped whole, with a beep", {{0, "\x1b[99~x"}}, {kBeep, "x"}},
            {"an unknown final", {{0, "\x1b[1;5yq"}}, {kBeep, "q"}},
            {"a private sequence (a mouse report)", {{0, "\x1b[<0;3;4Mq"}}, {kBeep, "q"}},
            {"an intermediate byte", {{0, "\x1b[1 qk"}}, {kBeep, "k"}},
            {"an unknown SS3", {{0, "\x1bOZk"}}, {kBeep, "k"}},
            {"bracketed paste: the marks go quietly",
             {{0, "\x1b[200~hi\x1b[201~"}},
             {"h", "i"}},
            {"ESC [ then A 0.6 s later: still Up", {{0, "\x1b["}, {600, ""}, {600, "A"}},
             {ext(72)}},
            {"ESC [ and nothing for longer: Alt+[, then A",
             {{0, "\x1b["}, {1100, ""}, {1100, "A"}},
             {ext(26), "A"}},
            {"ESC O and nothing more: Alt+O", {{0, "\x1bO"}, {1100, ""}}, {ext(24)}},
            {"a sequence cut off by a control key", {{0, "\x1b[1;\r"}}, {kBeep, key::enter}},
            {"a sequence cut off by Escape", {{0, "\x1b[2\x1b[A"}}, {kBeep, ext(72)}},
            {"a sequence that never ends", {{0, "\x1b[12;"}, {1100, ""}, {1100, "z"}},
             {kBeep, "z"}},
            {"a very long one", {{0, "\x1b[" + std::string(500, '1') + "~z"}}, {kBeep, "z"}},
        });
}

TEST(KeyDecoder, TheWaitItAsksFor) {
  KeyDecoder d("UTF-8");
  EXPECT_FALSE(d.deadline());
  d.feed("\x1b", 1000);
  EXPECT_EQ(d.deadline(), 1000 + KeyDecoder::kEscapeWait);
  d.feed("[", 1010);
  EXPECT_EQ(d.deadline(), 1000 + KeyDecoder::kSequenceWait);
  d.feed("A", 1020);
  EXPECT_FALSE(d.deadline());
  d.feed("\xE2", 2000);
  EXPECT_EQ(d.deadline(), 2000 + KeyDecoder::kSequenceWait);
}

TEST(KeyDecoder, FunctionKeysMatchTheKeyHelpers) {
  const char* vt220[] = {"11", "12", "13", "14", "15", "17", "18", "19", "20", "21", "23", "24"};
  for (int n = 1; n <= 12; ++n) {
    std::string bytes = std::string("\x1b[") + vt220[n - 1] + "~";
    EXPECT_EQ(decode("UTF-8", {{0, bytes}}), std::vector<std::string>{key::function(n)}) << n;
  }
}

}  // namespace
}  // namespace kitchora
