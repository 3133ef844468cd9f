// Arbitrary bytes as a file: the finder must agree with the format read straight from the bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "pefind/pe_signature.h"
#include "tests/pefind/images.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string& FilePath() {
  // Removed when the fuzzer ends.
  static const testing_support::TempDir directory("pe-signature-fuzz");
  static const std::string path = directory.File("FILE.DLL");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file(FilePath(), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (pefind::IsPeFile(FilePath()) != pefind_test::FormatSaysPe(bytes)) abort();
  return 0;
}
