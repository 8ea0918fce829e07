#include "store/memory_file_system.h"

#include <algorithm>

namespace kitchora {

namespace {

// An open file shares its node with the folder; a removed file stays readable
// and writable through handles opened before, as on a POSIX disk.
class MemoryFile : public File {
 public:
  explicit MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node) : node_(std::move(node)) {}

  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    const std::string& data = node_->data;
    if (offset >= data.size()) return 0;
    std::size_t n = std::min<std::uint64_t>(size, data.size() - offset);
    std::copy_n(data.data() + offset, n, buffer);
    return n;
  }

  void writeAt(std::uint64_t offset, std::string_view bytes) override {
    std::string& data = node_->data;
    if (data.size() < offset + bytes.size()) data.resize(offset + bytes.size(), '\0');
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
  }

  std::uint64_t size() override { return node_->data.size(); }
  void truncate(std::uint64_t size) override { node_->data.resize(size, '\0'); }
  void sync() override { node_->durable = node_->data; }

 private:
  std::shared_ptr<MemoryFileSystem::Node> node_;
};

}  // namespace

std::vector<std::string> MemoryFileSystem::listNames() {
  std::vector<std::string> names;
  for (const auto& [name, node] : files_) names.push_back(name);
  return names;
}

std::unique_ptr<File> MemoryFileSystem::openExisting(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) return nullptr;
  return std::make_unique<MemoryFile>(it->second);
}

std::unique_ptr<File> MemoryFileSystem::create(const std::string& name) {
  std::shared_ptr<Node>& node = files_[name];
  // Truncating keeps the node, so that handles already open see it empty.
  if (node) node->data.clear();
  else node = std::make_shared<Node>();
  return std::make_unique<MemoryFile>(node);
}

bool MemoryFileSystem::remove(const std::string& name) { return files_.erase(name) > 0; }

std::string MemoryFileSystem::contents(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? std::string() : it->second->data;
}

bool MemoryFileSystem::exists(const std::string& name) const { return files_.count(name) > 0; }

void MemoryFileSystem::setContents(const std::string& name, std::string bytes) {
  std::shared_ptr<Node>& node = files_[name];
  if (!node) node = std::make_shared<Node>();
  node->data = std::move(bytes);
  node->durable = node->data;
}

std::string MemoryFileSystem::durableContents(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? std::string() : it->second->durable;
}

void MemoryFileSystem::dropUnflushed() {
  for (auto& [name, node] : files_) node->data = node->durable;
}

}  // namespace kitchora
