// Internal failures (out of memory and the like) never reach the browser: they are written to
// the log and shown in a box, and the call returns its failure value.
#pragma once

#include <exception>
#include <string_view>

namespace quorvex {

void ReportRuntimeError(std::string_view what) noexcept;

template <typename Result, typename Body>
Result GuardedExport(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& error) {
    ReportRuntimeError(error.what());
  } catch (...) {
    ReportRuntimeError("unknown exception");
  }
  return failure;
}

}  // namespace quorvex
