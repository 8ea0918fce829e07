// What a terminal sends for its keys, as bytes with pauses between them,
// through the key decoder. The first byte picks the locale's set (UTF-8,
// ISO-8859-1, ASCII); after it, 0xF8 and a byte n is a pause of n x 10 ms
// (n = 0: the byte 0xF8 itself), every other byte arrives as it is. Besides
// not crashing: every key is one character or code 0 and a scan code; no
// byte makes more than two events; and once a long pause has passed nothing
// is held.
#include <string>

#include "console/key_decoder.h"
#include "fuzz_support.h"

using namespace kitchora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kSets[] = {"UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"};
  KeyDecoder decoder(kSets[size > 0 ? data[0] % 3 : 0]);
  KeyDecoder::Millis now = 0;
  std::size_t bytes = 0, events = 0;
  auto drain = [&] {
    while (decoder.hasEvent()) {
      const KeyEvent e = decoder.takeEvent();
      ++events;
      if (e.beep()) continue;
      FUZZ_CHECK(e.key.size() == 1 || (e.key.size() == 2 && e.key[0] == '\0' && e.key[1] != '\0'),
                 "a key that is neither a character nor an extended key");
    }
  };
  for (std::size_t i = 1; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0xF8 && i + 1 < size) {
      const std::uint8_t pause = data[++i];
      if (pause != 0) {
        now += 10 * pause;
        decoder.tick(now);
        drain();
        continue;
      }
    }
    const char c = static_cast<char>(b);
    decoder.feed(std::string_view(&c, 1), now);
    ++bytes;
    drain();
  }
  now += 2 * KeyDecoder::kSequenceWait;
  decoder.tick(now);
  drain();
  FUZZ_CHECK(!decoder.deadline(), "bytes still held after a long pause");
  FUZZ_CHECK(events <= 2 * bytes, "more than two events for one byte");
  return 0;
}
