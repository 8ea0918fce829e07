#include "app/standard_input.h"

#include <unistd.h>

#include <cerrno>

#include "base/failure.h"

namespace kitchora {

StandardInput::StandardInput(int fd) : fd_(fd) {}

StandardInput::int_type StandardInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Made at the first read: most commands never read their input, and
  // the buffer's pages were 16 of a command's page faults.
  if (buffer_.empty()) buffer_.resize(64 * 1024);
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.data(), buffer_.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw PlatformFailure::fromErrno("standard input", errno);
  if (n == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
  return traits_type::to_int_type(*gptr());
}

}  // namespace kitchora
