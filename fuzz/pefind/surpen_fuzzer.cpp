// Arbitrary command lines (parameters separated by line breaks) for a whole Surpen run inside a
// small tree that holds PE files, a hidden directory and directory links back up the tree. The
// tree is drive C: and the working directory during a run, so that no pattern reaches beyond it.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "pefind/surpen.h"
#include "platform/os2/doscalls.h"
#include "tests/pefind/images.h"
#include "tests/support/temp_dir.h"

namespace {

// The tree, removed when the fuzzer ends.
const testing_support::TempDir tree("surpen-fuzz");

void MakeTree() {
  const std::filesystem::path root = tree.Path();
  std::filesystem::create_directories(root / "A" / "C");
  std::filesystem::create_directories(root / "B" / "HID");
  for (const char* file : {"x.dll", "A/a.exe", "A/C/c.dll", "B/HID/h.dll"}) {
    std::ofstream(root / file, std::ios::binary) << pefind_test::PeImage();
  }
  std::ofstream(root / "B" / "os2.dll", std::ios::binary) << pefind_test::StubPointingAt("LX");
  std::filesystem::create_directory_symlink("../..", root / "A" / "C" / "UP");
  std::filesystem::create_directory_symlink("..", root / "B" / "BACK");
  std::filesystem::create_directory_symlink("../A", root / "B" / "SIDE");
  setenv("OS2_DRIVES", ("C:=" + tree.Path()).c_str(), 1);
  FILESTATUS3 status{};
  status.attrFile = FILE_HIDDEN;
  if (DosSetPathInfo("C:\\B\\HID", FIL_STANDARD, &status, sizeof status, 0) != NO_ERROR) {
    abort();
  }
}

// Host paths would leave the tree, and report files could land anywhere.
bool StaysInTheTree(const std::vector<std::string>& parameters) {
  for (std::size_t index = 0; index < parameters.size(); ++index) {
    const std::string& parameter = parameters[index];
    if (index == 0 && !parameter.empty() && parameter[0] == '/') return false;
    if (index > 0 && parameter.size() >= 2 && parameter[0] == '/' &&
        (parameter[1] == 'w' || parameter[1] == 'W')) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parameters;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && parameters.size() < 4) {
    const std::size_t end = rest.find('\n');
    parameters.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  if (!StaysInTheTree(parameters)) return 0;
  // The fuzzer's own relative paths stay valid between runs.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(tree.Path());
  lxinspect::StringOutput screen;
  lxinspect::StringOutput errors;
  if (pefind::RunSurpen(parameters, screen, errors) != 0) abort();
  std::filesystem::current_path(previous);
  return 0;
}
