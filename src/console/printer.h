#pragma once
// The printer model: a byte stream with its own print column. Line ends are
// CR LF; a line end is inserted when a line reaches 80 characters; form feed,
// line feed and the other control codes go out without moving the column.
#include "console/text_out.h"

namespace kitchora {

class PrinterSink;

class Printer : public TextOut {
 public:
  explicit Printer(PrinterSink& sink) : sink_(sink) {}

  int printColumn() const override { return column_; }
  // Ends the current print job (see PrinterSink::endJob).
  void endJob();

 protected:
  void putChar(std::uint8_t c) override;
  void lineEnd() override;

 private:
  PrinterSink& sink_;
  int column_ = 1;
};

}  // namespace kitchora
