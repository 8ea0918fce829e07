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
  // The same bytes and columns as putChar one at a time, handed to the sink
  // in one write: a printout is mostly text, and a call per byte was most of
  // what a detail list cost.
  void putText(std::string_view text) override;
  void lineEnd() override;

 private:
  PrinterSink& sink_;
  int column_ = 1;
};

}  // namespace kitchora
