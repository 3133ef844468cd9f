// What a resource script compiles to, and how the compiler reaches the files it names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rescomp {

// Resource types the scripts name (the OS/2 RT_* numbers).
constexpr uint32_t kBitmapType = 2;
constexpr uint32_t kMenuType = 3;
constexpr uint32_t kDialogType = 4;
constexpr uint32_t kStringType = 5;
constexpr uint32_t kAccelTableType = 8;
constexpr uint32_t kDataType = 9;

struct Resource {
  uint32_t type = 0;
  uint32_t id = 0;
  std::vector<uint8_t> bytes;
};

struct CompiledScript {
  std::vector<Resource> resources;        // ordered by type, then id
  std::vector<std::string> dependencies;  // the script, then every file it read, each once
};

struct CompileError {
  std::string file;
  int line = 0;
  std::string message;
  // "file:line: message", or "file: message" for the file as a whole.
  std::string Text() const {
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message;
  }
};

// Reads a whole file; none when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

std::optional<std::string> ReadHostFile(const std::string& path);

}  // namespace rescomp
