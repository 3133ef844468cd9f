// Arbitrary bytes as a file: the finder must agree with the format read straight from the bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "images.h"
#include "pe_signature.h"

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    std::string directory =
        (std::filesystem::temp_directory_path() / "pe-signature-fuzz-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) abort();
    return directory + "/FILE.DLL";
  }();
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
