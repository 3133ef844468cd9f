// Olventra's report and Vemmora's comparison over arbitrary module files. The first byte picks
// the options (and whether the modules are stretched by a hole to a size far beyond what they
// hold, as a sparse file is); the rest is split into the two modules compared.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "lxinspect/command_line.h"
#include "lxinspect/olventra.h"
#include "lxinspect/report_sink.h"
#include "lxinspect/text_output.h"
#include "lxinspect/vemmora.h"
#include "tests/support/temp_dir.h"

namespace {

// A sparse file's size: tables and counts that the file's size alone would allow run to
// billions of entries.
constexpr std::uintmax_t kSparseSize = std::uintmax_t{1} << 30;

std::string WriteModule(const char* name, const std::uint8_t* data, std::size_t size, bool sparse) {
  // The module files of one fuzzing run, removed when the run ends.
  static const testing_support::TempDir directory("lxinspect-fuzz");
  const std::string path = directory.File(name);
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::error_code ignored;
  if (sparse) std::filesystem::resize_file(path, kSparseSize, ignored);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  ++data;
  --size;
  lxinspect::ReportOptions options;
  options.sortMode = static_cast<lxinspect::SortMode>(choice % 3);
  options.showExports = true;
  // Resolving asks the loader about names from the file; LIBPATH decides what it may find.
  options.showModulePath = (choice & 0x04) != 0;
  const std::size_t split = (choice & 0x08) != 0 ? size / 2 : size;
  const bool sparse = (choice & 0x10) != 0;
  const std::string first = WriteModule("FIRST.DLL", data, split, sparse);
  const std::string second =
      split == size ? first : WriteModule("SECOND.DLL", data + split, size - split, sparse);

  lxinspect::StringOutput screen;
  lxinspect::ReportSink sink(&screen, nullptr);
  lxinspect::ReportModule(first, options, sink);
  lxinspect::CompareModules(first, second, options, sink);
  return 0;
}
