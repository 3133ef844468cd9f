/*
 * Reads the plug-in description of a loaded module through ModuleResource, either by passing the
 * Win32 version resource to ReadVersionInfoDescription or by reading one RCDATA resource per
 * field. Each resource is got, its bytes are turned into text, and it is released when the
 * optional holding it goes out of scope. ReadWin32Description releases its resource itself so that
 * a fault during release can still be reported. On the OS/2 path a faulted get looks the same as a
 * missing resource.
 */
#include "registry/description_reader.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes/little_endian.h"
#include "platform/os2/doscalls.h"
#include "registry/module_resource.h"
#include "registry/version_info.h"

namespace quorvex {
namespace {

constexpr ULONG kWin32VersionResourceId = 1;
constexpr std::string_view kFaultLine = "Exception!";

// Four 16-bit words as four characters "0" + word; "0000" when the resource is shorter.
std::string WordsAsVersion(std::span<const uint8_t> bytes) {
  std::string version;
  for (size_t index = 0; index < 4; ++index) {
    std::optional<uint16_t> word = byteio::ReadLittleEndian<uint16_t>(bytes, 2 * index);
    // If any of the four words lies past the resource's end, the result is "0000", never a shorter
    // string.
    if (!word) return "0000";
    // Each word becomes one character: the words 1, 2, 0, 0 give "1200".
    version += static_cast<char>('0' + *word);
  }
  return version;
}

// The resource's bytes up to its first NUL or its end; an empty text is absent.
Text TextOf(std::span<const uint8_t> bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    // Text stops at the first NUL and later bytes are ignored, so "ab\0cd" gives "ab".
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text.empty() ? Text() : Text(std::move(text));
}

std::optional<ModuleResource> GetData(HMODULE module, DescriptionField field) {
  std::optional<ModuleResource> resource;
  // The outcome is dropped, so a faulted get and a missing resource both leave resource empty.
  ModuleResource::Get(module, RT_RCDATA, static_cast<ULONG>(field), resource);
  return resource;
}

bool IsWordField(DescriptionField field) {
  return field == DescriptionField::ProductVersion || field == DescriptionField::FileVersion;
}

// The field's text when its resource exists.
std::optional<Text> ReadOS2Field(HMODULE module, DescriptionField field) {
  std::optional<ModuleResource> resource = GetData(module, field);
  if (!resource) return std::nullopt;
  // The resource is released when it leaves scope here, after its bytes have been turned into the
  // returned text.
  return IsWordField(field) ? Text(WordsAsVersion(resource->Bytes())) : TextOf(resource->Bytes());
}

}  // namespace

std::unique_ptr<PluginRecord> ReadWin32Description(HMODULE module, ScanReport* verboseReport) {
  std::optional<ModuleResource> resource;
  ModuleResource::Outcome outcome =
      ModuleResource::Get(module, RT_RCDATA, kWin32VersionResourceId, resource);
  // A fault is reported but then handled like a missing resource, because resource stays empty.
  if (outcome == ModuleResource::Outcome::kFaulted && verboseReport != nullptr)
    verboseReport->WriteLine(kFaultLine);
  if (!resource) return nullptr;
  std::unique_ptr<PluginRecord> record =
      ReadVersionInfoDescription(resource->Bytes(), verboseReport);
  // Releasing here rather than in the destructor lets a fault during release reach the report; the
  // destructor's later Release then does nothing.
  if (!resource->Release() && verboseReport != nullptr) verboseReport->WriteLine(kFaultLine);
  return record;
}

std::unique_ptr<PluginRecord> ReadOS2Description(HMODULE module) {
  std::optional<Text> productVersion = ReadOS2Field(module, DescriptionField::ProductVersion);
  std::optional<Text> mimeType = ReadOS2Field(module, DescriptionField::MIMEType);
  std::optional<Text> fileOpenName = ReadOS2Field(module, DescriptionField::FileOpenName);
  std::optional<Text> fileExtents = ReadOS2Field(module, DescriptionField::FileExtents);
  // If the resource of any of the four required fields is missing, nothing else is read.
  if (!productVersion || !mimeType || !fileOpenName || !fileExtents) return nullptr;
  auto record = std::make_unique<PluginRecord>(std::move(*productVersion), std::move(*mimeType),
                                               std::move(*fileOpenName), std::move(*fileExtents));
  // A record that IsValid rejects is dropped before any optional field is read.
  if (!record->IsValid()) return nullptr;
  for (DescriptionField field : {DescriptionField::FileDescription, DescriptionField::ProductName,
                                 DescriptionField::CompanyName, DescriptionField::FileVersion,
                                 DescriptionField::InternalName, DescriptionField::LegalCopyright,
                                 DescriptionField::OriginalFilename}) {
    // An optional field is set only when its resource exists; absent ones are left unset.
    if (std::optional<Text> text = ReadOS2Field(module, field))
      record->SetDescription(field, std::move(*text));
  }
  return record;
}

}  // namespace quorvex
