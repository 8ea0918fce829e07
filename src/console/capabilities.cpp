#include "console/capabilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "console/curses.h"

namespace kitchora {

std::string TerminfoCapabilities::string(const char* name) const {
  const char* s = curses_.tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

bool TerminfoCapabilities::flag(const char* name) const { return curses_.tigetflag(name) > 0; }

int TerminfoCapabilities::number(const char* name) const {
  const int n = curses_.tigetnum(name);
  return n < 0 ? -1 : n;
}

std::string TerminfoCapabilities::filled(const char* name,
                                         std::initializer_list<int> parameters) const {
  const std::string cap = string(name);
  if (cap.empty()) return {};
  // tiparm takes as many parameters as the string uses, up to nine; the
  // ones it does not use are zeros it never reads.
  std::array<int, 9> p{};
  std::size_t i = 0;
  for (int value : parameters) {
    if (i == p.size()) break;
    p[i++] = value;
  }
  const char* s = curses_.tiparm(cap.c_str(), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
  return s != nullptr ? s : "";
}

TerminfoDescription::TerminfoDescription(const char* type)
    : curses_(std::make_unique<const Curses>()), before_(*curses_->cur_term) {
  // setupterm wants a descriptor to ask the size of; it writes nothing.
  devNull_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  if (curses_->setupterm(type, devNull_, &error) != OK) {
    if (devNull_ >= 0) ::close(devNull_);
    throw std::runtime_error(std::string("no terminfo description of ") + type);
  }
  loaded_ = *curses_->cur_term;
}

TerminfoDescription::~TerminfoDescription() {
  curses_->del_curterm(loaded_);
  curses_->set_curterm(before_);
  if (devNull_ >= 0) ::close(devNull_);
}

}  // namespace kitchora
