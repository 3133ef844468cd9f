// What the loader takes from a Win32 PE DLL without running any of it: the machine it was built
// for, its exports and its version resource, read from the file and checked whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace os2host {

// The machines whose modules the reader accepts; which of them this machine can host is the
// loader's business.
enum class PeMachine {
  kX86_64,
  kI386,
};

struct PeExport {
  uint32_t ordinal = 0;
  std::string name;  // empty for an export by ordinal only
};

struct PeRefusal {
  enum class Kind {
    kNotPe,    // no PE signature behind the "MZ" stub
    kNotDll,   // a program, not a library
    kMachine,  // built for a machine the reader does not know
    kDamaged,  // a header or table runs outside the file or contradicts itself
  };
  Kind kind;
  std::string reason;  // names the table the fault was found in
};

class PeImage {
 public:
  // The image of a PE DLL held in file, or why the bytes are none.
  static std::variant<PeImage, PeRefusal> Read(std::span<const uint8_t> file);

  PeMachine Machine() const { return machine_; }
  // Every export: a function with several names appears once per name.
  const std::vector<PeExport>& Exports() const { return exports_; }
  const PeExport* FindExport(std::string_view name) const;
  // The export with a name among those of the ordinal, else the unnamed one; none when absent.
  const PeExport* FindExport(uint32_t ordinal) const;
  // The bytes of VS_VERSIONINFO (RT_VERSION 1, first language); empty when the module has none.
  std::span<const uint8_t> VersionResource() const { return versionResource_; }

 private:
  PeImage() = default;

  PeMachine machine_ = PeMachine::kX86_64;
  std::vector<PeExport> exports_;
  std::vector<uint8_t> versionResource_;
};

}  // namespace os2host
