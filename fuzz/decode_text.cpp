// Any bytes as an imported file. Besides not crashing: the text is UTF-8
// with LF only and no NUL, decoding it again changes nothing, the format
// found does not depend on line ends, and the DOS form of it has a CR in
// front of every LF.
#include <string>

#include "fuzz_support.h"
#include "interchange/format_detect.h"
#include "interchange/plain_forms.h"
#include "interchange/text_encoding.h"

using namespace kitchora;
using namespace kitchora::interchange;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::bytesOf(data, size);
  const std::string text = decodeText(bytes);
  FUZZ_CHECK(isValidUtf8(text), "decoded text is no UTF-8");
  FUZZ_CHECK(text.find('\r') == std::string::npos, "a CR is left");
  FUZZ_CHECK(text.find('\0') == std::string::npos, "a NUL is left");
  FUZZ_CHECK(text.substr(0, 3) != "\xEF\xBB\xBF", "the byte order mark is left");
  FUZZ_CHECK(decodeText(text) == text, "decoding twice changes the text");

  const auto format = detectFormat(text);
  std::string dos;
  for (char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  FUZZ_CHECK(detectFormat(decodeText(dos)) == format, "line ends change the format found");

  const std::string cp437 = encodeCp437Dos(text);
  for (std::size_t k = 0; k < cp437.size(); ++k) {
    if (cp437[k] == '\n') FUZZ_CHECK(k > 0 && cp437[k - 1] == '\r', "an LF without its CR");
  }
  return 0;
}
