// Where the scanner and the description readers write their report lines: Dravinel's output, or
// Quorvex's log and scan window.
#pragma once

#include <string_view>

namespace quorvex {

class ScanReport {
 public:
  virtual ~ScanReport() = default;
  // One whole line, without its line end.
  virtual void WriteLine(std::string_view line) = 0;
};

}  // namespace quorvex
