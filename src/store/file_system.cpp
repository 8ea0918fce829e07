#include "store/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "console/failure.h"

namespace kitchora {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are DOS names: only the ASCII letters have a case.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<std::string> FileSystem::resolve(std::string_view name) {
  std::vector<std::string> names = listNames();
  // Sorted, so that of two spellings that differ only in case (possible on a
  // case-sensitive disk) the same one is taken every time.
  std::sort(names.begin(), names.end());
  std::optional<std::string> found;
  for (const std::string& stored : names) {
    if (stored == name) return stored;
    if (!found && sameName(stored, name)) found = stored;
  }
  return found;
}

std::unique_ptr<File> FileSystem::openOrCreate(std::string_view name) {
  if (std::optional<std::string> stored = resolve(name)) {
    if (std::unique_ptr<File> file = openExisting(*stored)) return file;
  }
  std::unique_ptr<File> file = create(std::string(name));
  syncFolder();
  return file;
}

std::unique_ptr<File> FileSystem::createReplacing(std::string_view name) {
  std::optional<std::string> stored = resolve(name);
  std::unique_ptr<File> file = create(stored ? *stored : std::string(name));
  syncFolder();
  return file;
}

void FileSystem::rename(const std::string& from, const std::string& to) {
  (void)from;
  // A folder that cannot rename cannot replace a file in one step.
  throw PlatformFailure(describe(to), "cannot be replaced in this folder");
}

bool FileSystem::removeMatching(std::string_view name) {
  std::optional<std::string> stored = resolve(name);
  if (!stored || !remove(*stored)) return false;
  syncFolder();
  return true;
}

// ---------------------------------------------------------------------------

namespace {

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string subject) : fd_(fd), subject_(std::move(subject)) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno);
      }
      if (n == 0) break;  // end of file
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  void writeAt(std::uint64_t offset, std::string_view data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                           static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno);
      }
      // A partial write goes on with the rest, which either lands or names
      // the reason; a write that lands nothing at all is a full disk.
      if (n == 0) fail(ENOSPC);
      done += static_cast<std::size_t>(n);
    }
  }

  std::uint64_t size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void truncate(std::uint64_t size) override {
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) fail(errno);
    }
  }

  void sync() override {
    // Never retried: after a failed flush the kernel may have dropped the
    // dirty pages, and a second call would report a success that is not one.
    if (::fdatasync(fd_) != 0) fail(errno);
  }

 private:
  [[noreturn]] void fail(int error) const { throw PlatformFailure::fromErrno(subject_, error); }

  int fd_;
  std::string subject_;
};

std::string absoluteFolder(const std::string& folder) {
  const std::filesystem::path given(folder.empty() ? std::string(".") : folder);
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(given, ec);
  if (ec) return given.string();
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::string folder) : folder_(absoluteFolder(folder)) {}

std::string PosixFileSystem::path(const std::string& name) const {
  return folder_ == "/" ? "/" + name : folder_ + "/" + name;
}

std::string PosixFileSystem::describe(const std::string& name) const {
  return name.empty() ? folder_ : path(name);
}

namespace {

class PosixLock : public FolderLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }
  PosixLock(const PosixLock&) = delete;
  PosixLock& operator=(const PosixLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<FolderLock> PosixFileSystem::tryLock(const std::string& name, long& holderPid) {
  holderPid = 0;
  const std::string p = path(name);
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw PlatformFailure::fromErrno(p, errno);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int error = errno;
    if (error == EWOULDBLOCK) {
      char text[32] = {};
      ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      if (n > 0) holderPid = std::strtol(text, nullptr, 10);
      ::close(fd);
      return nullptr;
    }
    ::close(fd);
    throw PlatformFailure::fromErrno(p, error);
  }
  // Ours now: record who holds it, for the message the next copy gives.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    int error = errno;
    ::close(fd);
    throw PlatformFailure::fromErrno(p, error);
  }
  return std::make_unique<PosixLock>(fd);
}

std::vector<std::string> PosixFileSystem::listNames() {
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) throw PlatformFailure::fromErrno(folder_, errno);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      int error = errno;
      ::closedir(dir);
      if (error != 0) throw PlatformFailure::fromErrno(folder_, error);
      break;
    }
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  return names;
}

std::unique_ptr<File> PosixFileSystem::openExisting(const std::string& name) {
  int fd = ::open(path(name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return nullptr;
    throw PlatformFailure::fromErrno(describe(name), errno);
  }
  return std::make_unique<PosixFile>(fd, describe(name));
}

std::unique_ptr<File> PosixFileSystem::openForReading(const std::string& name) {
  int fd = ::open(path(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return nullptr;
    throw PlatformFailure::fromErrno(describe(name), errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    throw PlatformFailure(describe(name), S_ISDIR(st.st_mode) ? std::strerror(error)
                                                              : "not a regular file");
  }
  return std::make_unique<PosixFile>(fd, describe(name));
}

std::unique_ptr<File> PosixFileSystem::create(const std::string& name) {
  int fd = ::open(path(name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw PlatformFailure::fromErrno(describe(name), errno);
  return std::make_unique<PosixFile>(fd, describe(name));
}

bool PosixFileSystem::remove(const std::string& name) {
  if (::unlink(path(name).c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  throw PlatformFailure::fromErrno(describe(name), errno);
}

void PosixFileSystem::rename(const std::string& from, const std::string& to) {
  if (::rename(path(from).c_str(), path(to).c_str()) != 0)
    throw PlatformFailure::fromErrno(describe(to), errno);
}

void PosixFileSystem::syncFolder() {
  int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw PlatformFailure::fromErrno(folder_, errno);
  if (::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    throw PlatformFailure::fromErrno(folder_, error);
  }
  ::close(fd);
}

}  // namespace kitchora
