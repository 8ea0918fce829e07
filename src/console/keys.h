#pragma once
// Keys as the dialogues see them: one character for an ordinary key, or "\0"
// followed by the scan code for a function, cursor or other extended key.
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kitchora {

namespace key {
inline const std::string enter = "\r";
inline const std::string backspace = "\b";
inline const std::string escape = "\x1b";
// An extended key: code 0 and the scan code.
inline std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
inline std::string function(int n) {  // F1 to F12
  return extended(n <= 10 ? 58 + n : 122 + n);
}
inline bool isExtended(std::string_view k) { return k.size() == 2 && k[0] == '\0'; }
}  // namespace key

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Returns at once: "" when no key is waiting, otherwise the next key.
  virtual std::string pollKey() = 0;
  // Blocks until a key arrives; never spins.
  virtual std::string waitKey() = 0;
};

// Thrown by ScriptedKeys::waitKey when the script has run out, so that a test
// whose dialogue asks for more keys than it was given ends instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script has run out") {}
};

// Keys from a script, for tests, fuzzing and soaks.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  // Each character of `text` becomes one key.
  void type(std::string_view text);
  // One key (one character, or an extended key).
  void press(std::string k);
  std::size_t pending() const { return keys_.size(); }
  void clear() { keys_.clear(); }

  std::string pollKey() override;
  std::string waitKey() override;

 private:
  std::deque<std::string> keys_;
};

}  // namespace kitchora
