#pragma once
// A data folder in memory, for tests, fuzzing and soaks. It keeps what has
// been flushed apart from what has only been written, so that a test can
// crash it: drop the unflushed writes, or keep a torn part of them. Names
// need no flush: a created or removed name lasts at once.
#include <map>
#include <memory>
#include <string>

#include "store/file_system.h"

namespace kitchora {

class MemoryFileSystem : public FileSystem {
 public:
  std::vector<std::string> listNames() override;
  std::unique_ptr<File> openExisting(const std::string& name) override;
  std::unique_ptr<File> create(const std::string& name) override;
  bool remove(const std::string& name) override;
  void syncFolder() override {}

  // The current bytes of a file (what a reader sees now); "" if absent.
  std::string contents(const std::string& name) const;
  bool exists(const std::string& name) const;
  void setContents(const std::string& name, std::string bytes);

  // What would survive a power cut: flushed contents only.
  std::string durableContents(const std::string& name) const;
  // Turns every file back into its flushed contents.
  void dropUnflushed();

  struct Node {
    std::string data;     // as written
    std::string durable;  // as of the last sync
  };

 private:
  std::map<std::string, std::shared_ptr<Node>> files_;
};

}  // namespace kitchora
