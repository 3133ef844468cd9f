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

// LibraryEntry<Reach, Function>::Call is the C entry the browser or a plug-in holds for
// Function(Library&, ...), which lets no C++ exception out: it finds the library through Reach
// and hands the call on as a jump, so that the call runs no deeper than Function itself.
template <LibraryReach Reach, auto Function>
struct LibraryEntry;

template <LibraryReach Reach, typename Result, typename... Arguments,
          Result (*Function)(Library&, Arguments...) noexcept>
struct LibraryEntry<Reach, Function> {
  static Result Call(Arguments... arguments) noexcept { return Function(Reach(), arguments...); }
};

}  // namespace quorvex
