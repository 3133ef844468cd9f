// The header of QUORVEX.REG, ahead of the records: a signature area, the header's size, the
// format version, the record count and the loader settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bytes/little_endian.h"

namespace quorvex {

struct RegistrationHeader {
  using Field = byteio::Field;
  // The signature text, then 0x1A, 0x07 and NULs to the end of the area. Not checked on reading.
  static constexpr Field kSignatureArea{0, 51};
  static constexpr Field kHeaderSize{51, 4};     // kSize
  static constexpr Field kFormatVersion{55, 8};  // four signed 16-bit words
  static constexpr Field kRecordCount{63, 4};
  static constexpr Field kSettings{67, 16};  // UsePlugins, Ask, SettingsW, SettingsH (32 bits)
  static constexpr std::size_t kSize = 83;

  static constexpr std::string_view kSignature = "Quorvex Plug-in Registration File";
  static constexpr std::array<std::int16_t, 4> kVersion = {1, 0, 4, 0};
};
static_assert(byteio::FieldsFill({RegistrationHeader::kSignatureArea,
                                  RegistrationHeader::kHeaderSize,
                                  RegistrationHeader::kFormatVersion,
                                  RegistrationHeader::kRecordCount, RegistrationHeader::kSettings},
                                 RegistrationHeader::kSize));
static_assert(RegistrationHeader::kSignature.size() + 3 <=
              RegistrationHeader::kSignatureArea.width);
static_assert(RegistrationHeader::kFormatVersion.width ==
              sizeof(std::int16_t) * RegistrationHeader::kVersion.size());
static_assert(RegistrationHeader::kSettings.width == sizeof(std::int32_t) * 4);

}  // namespace quorvex
