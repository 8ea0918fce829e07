#include "console/keys.h"

namespace kitchora {

void ScriptedKeys::type(std::string_view text) {
  for (char c : text) keys_.emplace_back(1, c);
}

void ScriptedKeys::press(std::string k) { keys_.push_back(std::move(k)); }

std::string ScriptedKeys::pollKey() {
  if (keys_.empty()) return "";
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

std::string ScriptedKeys::waitKey() {
  if (keys_.empty()) throw ScriptExhausted();
  return pollKey();
}

}  // namespace kitchora
