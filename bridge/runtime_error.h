// Internal failures (out of memory and the like) never reach the browser: they are written to
// the log and shown in a box, and the call returns its failure value.
#pragma once

#include <exception>
#include <string_view>
#include <type_traits>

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

// For calls without a result.
template <typename Body>
void GuardedExport(Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    ReportRuntimeError(error.what());
  } catch (...) {
    ReportRuntimeError("unknown exception");
  }
}

// ExceptionBorder<Function, failure>::Call is Function with nothing thrown out of it: the entry
// to hand to the browser or a plug-in.
template <auto Function, auto Failure = 0>
struct ExceptionBorder;

template <typename Result, typename... Arguments, Result (*Function)(Arguments...), auto Failure>
struct ExceptionBorder<Function, Failure> {
  static Result Call(Arguments... arguments) noexcept {
    if constexpr (std::is_void_v<Result>) {
      GuardedExport([&] { Function(arguments...); });
    } else {
      return GuardedExport(Result(Failure), [&] { return Function(arguments...); });
    }
  }
};

}  // namespace quorvex
