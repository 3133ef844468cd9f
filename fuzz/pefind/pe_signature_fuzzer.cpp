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

// A directory of its own, removed when the fuzzer ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    path_ = (std::filesystem::temp_directory_path() / "pe-signature-fuzz-XXXXXX").string();
    if (mkdtemp(path_.data()) == nullptr) abort();
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& FilePath() {
  static const ScratchDirectory directory;
  static const std::string path = directory.Path() + "/FILE.DLL";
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
