/*
 * Writes and reads the plug-in registration file: a fixed-size header with a signature area, the
 * header size, format version words, a record count and four loader settings, followed by each
 * record as PluginRecord::Store writes it. Writing goes through a FileReplacement committed only
 * after the writer flushes. Reading opens the file with writing by others denied, rejects a header
 * of another size or a newer format, and appends the records to the caller's list, stopping at the
 * first one that cannot be read.
 */
#include "registry/registration_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/os2/handles.h"
#include "registry/file_replacement.h"
#include "registry/registration_layout.h"
#include "registry/registration_stream.h"

namespace quorvex {
namespace {

using Layout = RegistrationHeader;
constexpr std::string_view kSignature = Layout::kSignature;
constexpr size_t kHeaderSize = Layout::kSize;
constexpr size_t kVersionOffset = Layout::kFormatVersion.offset;
constexpr size_t kSettingsOffset = Layout::kSettings.offset;

// A stored record is at least its fourteen text lengths and two flags.
constexpr uint64_t kSmallestRecordSize = (kDescriptionFieldCount + 1 + 2) * sizeof(uint32_t);

struct Header {
  int32_t recordCount = 0;
  LoaderSettings settings;
};

void WriteHeader(RegistrationWriter& writer, int32_t recordCount, const LoaderSettings& settings) {
  std::array<uint8_t, Layout::kSignatureArea.width> signatureArea{};
  std::copy(kSignature.begin(), kSignature.end(), signatureArea.begin());
  // The signature plus these two bytes must fit the area's width; the rest of the area stays zero
  // from the value initialisation.
  signatureArea[kSignature.size()] = 0x1A;
  signatureArea[kSignature.size() + 1] = 0x07;
  writer.WriteBytes(signatureArea);
  // The header size is stored so that ParseHeader can reject a header of another layout.
  writer.WriteUnsigned32(uint32_t(kHeaderSize));
  for (int16_t word : Layout::kVersion) writer.WriteSigned16(word);
  writer.WriteSigned32(recordCount);
  // Written in the order ParseHeader reads them back, at kSettingsOffset, +4, +8 and +12.
  for (int32_t value : {settings.UsePlugins, settings.Ask, settings.SettingsW, settings.SettingsH})
    writer.WriteSigned32(value);
}

int32_t Signed32At(std::span<const uint8_t> bytes, size_t offset) {
  // A read past the end of bytes gives 0 instead of failing; the unsigned value is reinterpreted,
  // so 0xFFFFFFFF gives -1.
  return static_cast<int32_t>(byteio::ReadLittleEndian<uint32_t>(bytes, offset).value_or(0));
}

// The format version words are compared as a sequence of signed numbers, first word first.
bool IsNewerFormat(std::span<const uint8_t, kHeaderSize> bytes) {
  std::array<int16_t, 4> version{};
  for (size_t index = 0; index < version.size(); ++index) {
    version[index] = static_cast<int16_t>(
        byteio::ReadLittleEndian<uint16_t>(bytes, kVersionOffset + 2 * index).value_or(0));
  }
  // std::array compares element by element: stored words (1,2,0,0) against (1,1,9,9) are newer,
  // decided by 2 against 1 in the second word.
  return version > Layout::kVersion;
}

// The header's record count and settings; none for a header of another size or of a newer
// format. The signature text is not checked.
std::optional<Header> ParseHeader(std::span<const uint8_t, kHeaderSize> bytes) {
  // A failed read gives an empty optional, which also compares unequal to kHeaderSize.
  if (byteio::ReadLittleEndian<uint32_t>(bytes, Layout::kHeaderSize.offset) != kHeaderSize)
    return std::nullopt;
  if (IsNewerFormat(bytes)) return std::nullopt;
  Header header;
  header.recordCount = Signed32At(bytes, Layout::kRecordCount.offset);
  header.settings.UsePlugins = Signed32At(bytes, kSettingsOffset);
  header.settings.Ask = Signed32At(bytes, kSettingsOffset + 4);
  header.settings.SettingsW = Signed32At(bytes, kSettingsOffset + 8);
  header.settings.SettingsH = Signed32At(bytes, kSettingsOffset + 12);
  return header;
}

}  // namespace

bool WriteRegistration(const std::string& path, const PluginList& list,
                       const LoaderSettings& settings) {
  // The count is stored as a signed 32-bit value, so a longer list cannot be written; an empty
  // path fails before any file is touched.
  if (path.empty() || list.size() > size_t(INT32_MAX)) return false;
  std::optional<FileReplacement> replacement = FileReplacement::Begin(path, kSignature);
  if (!replacement) return false;
  RegistrationWriter writer(replacement->File());
  WriteHeader(writer, int32_t(list.size()), settings);
  for (const std::unique_ptr<PluginRecord>& record : list) record->Store(writer);
  // Commit runs only after Flush succeeds.
  return writer.Flush() && replacement->Commit();
}

RegistrationReadResult ReadRegistrationFile(const std::string& path, PluginList& list,
                                            LoaderSettings* settings) {
  if (path.empty()) return RegistrationReadResult::kAbsent;
  FileHandle file;
  // A writer of this file holds it only for a moment.
  APIRET opened =
      OpenWaitingForTurn(file, path, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                         OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
  // A missing file or path counts as no registration yet; any other open failure is kCannotOpen.
  if (opened == ERROR_FILE_NOT_FOUND || opened == ERROR_PATH_NOT_FOUND ||
      opened == ERROR_OPEN_FAILED)
    return RegistrationReadResult::kAbsent;
  if (opened != NO_ERROR) return RegistrationReadResult::kCannotOpen;
  FILESTATUS3 status{};
  if (DosQueryFileInfo(file.Get(), FIL_STANDARD, &status, sizeof status) != NO_ERROR)
    return RegistrationReadResult::kCannotOpen;
  // The reader is bounded by the file size found here, which the reserve below relies on through
  // Remaining.
  RegistrationReader reader(file.Get(), status.cbFile);
  std::array<uint8_t, kHeaderSize> headerBytes{};
  if (!reader.ReadBytes(headerBytes)) return RegistrationReadResult::kDamaged;
  // Checked before ParseHeader so that a newer file is reported as kNewer rather than kDamaged.
  if (IsNewerFormat(headerBytes)) return RegistrationReadResult::kNewer;
  std::optional<Header> header = ParseHeader(headerBytes);
  if (!header) return RegistrationReadResult::kDamaged;
  // Settings are handed back even when a record later proves damaged.
  if (settings != nullptr) *settings = header->settings;
  // A zero or negative count reads as a valid file without records.
  if (header->recordCount <= 0) return RegistrationReadResult::kRead;
  // Room for no more records than the rest of the file can hold, whatever the count says.
  uint64_t fitting = reader.Remaining() / kSmallestRecordSize;
  // Example: a count of 1000000 with 320 bytes left and a smallest record of 64 bytes reserves
  // only 5 more entries.
  list.reserve(list.size() + size_t(std::min<uint64_t>(uint64_t(header->recordCount), fitting)));
  for (int32_t index = 0; index < header->recordCount; ++index) {
    std::unique_ptr<PluginRecord> record = PluginRecord::Load(reader);
    // Records already appended stay in list, so kDamaged can come with a partial list.
    if (!record) return RegistrationReadResult::kDamaged;
    list.push_back(std::move(record));
  }
  return RegistrationReadResult::kRead;
}

bool ReadRegistration(const std::string& path, PluginList& list, LoaderSettings* settings) {
  // Every result other than kRead, including kAbsent and kNewer, becomes false.
  return ReadRegistrationFile(path, list, settings) == RegistrationReadResult::kRead;
}

}  // namespace quorvex
