// Internal failures (out of memory and the like) never reach the browser: they are written to
// the library's log and shown in a box, and the call returns its failure value.
#pragma once

#include <exception>
#include <string_view>
#include <type_traits>

namespace quorvex {

struct Library;

void ReportRuntimeError(Library& library, std::string_view what) noexcept;

template <typename Result, typename Body>
Result GuardedExport(Library& library, Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& error) {
    ReportRuntimeError(library, error.what());
  } catch (...) {
    ReportRuntimeError(library, "unknown exception");
  }
  return failure;
}

// For calls without a result.
template <typename Body>
void GuardedExport(Library& library, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    ReportRuntimeError(library, error.what());
  } catch (...) {
    ReportRuntimeError(library, "unknown exception");
  }
}

// Where the C entries find the library: the module's wiring, which owns it.
using LibraryReach = Library& (*)();

// LibraryEntry<Reach, Function, failure>::Call is the C entry the browser or a plug-in holds for
// Function(Library&, ...): it finds the library through Reach, hands it on, and lets no C++
// exception out (it would unwind through the caller's code).
template <LibraryReach Reach, auto Function, auto Failure = 0>
struct LibraryEntry;

template <LibraryReach Reach, typename Result, typename... Arguments,
          Result (*Function)(Library&, Arguments...), auto Failure>
struct LibraryEntry<Reach, Function, Failure> {
  static Result Call(Arguments... arguments) noexcept {
    Library& library = Reach();
    if constexpr (std::is_void_v<Result>) {
      GuardedExport(library, [&] { Function(library, arguments...); });
    } else {
      return GuardedExport(library, Result(Failure),
                           [&] { return Function(library, arguments...); });
    }
  }
};

}  // namespace quorvex
