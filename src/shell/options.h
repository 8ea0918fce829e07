#pragma once
// The command line. The program needs none: `kitchora` alone works on the
// data files of the current folder and prints to PRINTER.TXT there.
#include <stdexcept>
#include <string>
#include <vector>

namespace kitchora {

struct Options {
  std::string dataFolder = ".";
  // "" for PRINTER.TXT in the data folder, "|COMMAND" for a command,
  // otherwise the path of a file to append to.
  std::string printer;
  // The paper of PDF printouts: "a4", "letter", or "" for the locale's.
  std::string paper;
  bool help = false;
  bool version = false;
};

// A command line the program cannot use; what() is the one-line reason.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws OptionError.
Options parseOptions(const std::vector<std::string>& args);

std::string usageText();
std::string versionText();

}  // namespace kitchora
