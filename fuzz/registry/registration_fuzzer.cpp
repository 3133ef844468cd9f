// Registration files come from disk, written by other programs or damaged: any bytes must be
// refused or read without harm, and what is read whole must survive being written back.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "registry/registration_file.h"
#include "tests/support/temp_dir.h"

namespace {

// One scratch directory for the whole run, removed at exit; in memory where there is a memory
// file system, since every write is flushed to the disk before it replaces a file.
const testing_support::TempDir scratch("registration-fuzz",
                                       access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");

bool SameRecord(const quorvex::PluginRecord& a, const quorvex::PluginRecord& b) {
  for (int number = 1; number <= quorvex::kDescriptionFieldCount; ++number) {
    auto field = static_cast<quorvex::DescriptionField>(number);
    if (a.Description(field) != b.Description(field)) return false;
  }
  return a.IsWin32() == b.IsWin32() && a.ModulePath() == b.ModulePath() &&
         a.Enabled() == b.Enabled();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input = scratch.File("INPUT.REG");
  std::string output = scratch.File("OUTPUT.REG");
  std::ofstream(input, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));

  quorvex::PluginList list;
  quorvex::LoaderSettings settings;
  bool read = quorvex::ReadRegistration(input, list, &settings);
  // Every record costs at least 64 bytes after the 83-byte header.
  if (!list.empty() && size < 83 + list.size() * 64) __builtin_trap();
  for (const auto& record : list) {
    for (int number = 1; number <= quorvex::kDescriptionFieldCount; ++number) {
      const quorvex::Text& text =
          record->Description(static_cast<quorvex::DescriptionField>(number));
      if (text && (text->empty() || text->size() > size)) __builtin_trap();
    }
  }
  if (!read) return 0;

  if (!quorvex::WriteRegistration(output, list, settings)) __builtin_trap();
  quorvex::PluginList again;
  quorvex::LoaderSettings settingsAgain;
  if (!quorvex::ReadRegistration(output, again, &settingsAgain)) __builtin_trap();
  if (again.size() != list.size() || !(settingsAgain == settings)) __builtin_trap();
  for (size_t index = 0; index < list.size(); ++index) {
    if (!SameRecord(*list[index], *again[index])) __builtin_trap();
  }
  return 0;
}
