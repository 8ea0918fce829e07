#pragma once
// The console's platform side: where the screen is shown, and where printer
// bytes go. The real terminal and the printer destinations implement these;
// tests use the in-memory ones below.
#include <string>
#include <string_view>

namespace kitchora {

class Screen;

class Display {
 public:
  virtual ~Display() = default;
  // Shows the screen as it now stands (only what changed needs sending).
  virtual void present(const Screen& screen) = 0;
  // A short tone; the program does not wait for it.
  virtual void bell() = 0;
};

class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  // CP437 bytes, line ends (CR LF), form feeds and line feeds as printed.
  virtual void write(std::string_view bytes) = 0;
  // The print job is over: the printer was closed or the dialogue ended.
  // Throws PlatformFailure when the job could not be delivered.
  virtual void endJob() = 0;
  // May the printer gather its bytes and hand them over in lumps, the last
  // before endJob? Only a sink that keeps them until the job ends or until
  // enough have come, as the files and commands do, can take them so.
  virtual bool takesLumps() const { return false; }
};

// A display that shows nothing: for tests and headless runs.
class NullDisplay : public Display {
 public:
  void present(const Screen&) override {}
  void bell() override {}
};

// A printer that keeps every byte, and counts its jobs.
class MemoryPrinter : public PrinterSink {
 public:
  void write(std::string_view bytes) override {
    bytes_.append(bytes);
    jobOpen_ = true;
  }
  void endJob() override {
    if (jobOpen_) ++jobs_;
    jobOpen_ = false;
  }
  const std::string& bytes() const { return bytes_; }
  int jobs() const { return jobs_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
  int jobs_ = 0;
  bool jobOpen_ = false;
};

}  // namespace kitchora
