#pragma once
// What the plotter asks of a terminal's description: its strings, flags and
// numbers by terminfo name, and its parameterised strings filled in. The
// program reads them from terminfo through ncurses; tests give a fixed set.
#include <initializer_list>
#include <memory>
#include <string>

struct term;  // ncurses' TERMINAL

namespace kitchora {

struct Curses;

class Capabilities {
 public:
  virtual ~Capabilities() = default;
  // The string as the description holds it, padding included; "" when the
  // terminal lacks it.
  virtual std::string string(const char* name) const = 0;
  virtual bool flag(const char* name) const = 0;
  // -1 when the terminal lacks it.
  virtual int number(const char* name) const = 0;
  // The string with its parameters filled in; "" when the terminal lacks it
  // or it cannot be filled in.
  virtual std::string filled(const char* name, std::initializer_list<int> parameters) const = 0;
};

// The description of the terminal ncurses has set up (newterm or
// setupterm), read with tigetstr and filled in with tiparm.
class TerminfoCapabilities : public Capabilities {
 public:
  explicit TerminfoCapabilities(const Curses& curses) : curses_(curses) {}
  std::string string(const char* name) const override;
  bool flag(const char* name) const override;
  int number(const char* name) const override;
  std::string filled(const char* name, std::initializer_list<int> parameters) const override;

 private:
  const Curses& curses_;
};

// The description of terminal type `type` loaded with no terminal behind it
// (for tests and the benchmark); TerminfoCapabilities reads it while this
// lives. Throws std::runtime_error for a type terminfo does not know.
class TerminfoDescription {
 public:
  explicit TerminfoDescription(const char* type);
  ~TerminfoDescription();
  TerminfoDescription(const TerminfoDescription&) = delete;
  TerminfoDescription& operator=(const TerminfoDescription&) = delete;

  // What reads it.
  TerminfoCapabilities capabilities() const { return TerminfoCapabilities(*curses_); }

 private:
  std::unique_ptr<const Curses> curses_;
  ::term* loaded_ = nullptr;
  ::term* before_ = nullptr;
  int devNull_ = -1;
};

}  // namespace kitchora
