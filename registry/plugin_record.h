// One registered plug-in: its description texts, whether it is a Win32 module, its path,
// whether it takes part in MIME type lookup, and the split forms of its three list texts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "registry/text_list.h"

namespace quorvex {

class RegistrationReader;
class RegistrationWriter;

// The description fields, numbered as the description readers number them.
enum class DescriptionField {
  ProductVersion = 1,
  MIMEType,
  FileOpenName,
  FileExtents,
  FileDescription,
  ProductName,
  CompanyName,
  FileVersion,
  InternalName,
  LegalCopyright,
  OriginalFilename,
  LegalTrademarks,
  Comments,
};
inline constexpr int kDescriptionFieldCount = 13;

class PluginRecord {
 public:
  // All fields at their defaults: texts absent, not Win32, enabled.
  PluginRecord() = default;
  // Takes the four texts every valid record has; the rest at their defaults.
  PluginRecord(Text productVersion, Text mimeType, Text fileOpenName, Text fileExtents);
  // Reads one stored record; none when the file fails or ends before the record does.
  static std::unique_ptr<PluginRecord> Load(RegistrationReader& reader);

  // Records are copied only by Clone, whose copy differs from the original on purpose.
  PluginRecord(const PluginRecord&) = delete;
  PluginRecord& operator=(const PluginRecord&) = delete;
  PluginRecord(PluginRecord&&) = default;
  PluginRecord& operator=(PluginRecord&&) = default;

  // Copies every text (an empty one becomes absent) and both flags. Each split list the
  // original has is rebuilt in the clone from the copied text, so the clone reflects the
  // texts and not list edits that were never joined.
  std::unique_ptr<PluginRecord> Clone() const;
  // ProductVersion, MIMEType, FileOpenName and FileExtents are all present.
  bool IsValid() const;
  // Writes the record in its stored order; the split lists are not stored.
  void Store(RegistrationWriter& writer) const;

  const Text& Description(DescriptionField field) const;
  void SetDescription(DescriptionField field, Text text);

  uint32_t IsWin32() const { return isWin32_; }
  void SetIsWin32() { isWin32_ = 1; }
  const Text& ModulePath() const { return modulePath_; }
  void SetModulePath(Text path) { modulePath_ = std::move(path); }
  uint32_t Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }

  const std::optional<TextList>& MIMETypeList() const { return mimeTypeList_; }
  const std::optional<TextList>& FileOpenNameList() const { return fileOpenNameList_; }
  const std::optional<TextList>& FileExtentsList() const { return fileExtentsList_; }
  void SetMIMETypeList(std::optional<TextList> list) { mimeTypeList_ = std::move(list); }
  void SetFileOpenNameList(std::optional<TextList> list) { fileOpenNameList_ = std::move(list); }
  void SetFileExtentsList(std::optional<TextList> list) { fileExtentsList_ = std::move(list); }

  // Splits a text into its list. Without force a list that has entries, or that exists while
  // its text is absent, is left as it is. MIME types are separated by "|" or " "; open names
  // and extensions by "|" alone, so their inner spaces are kept.
  void SplitMIMETypes(bool force);
  void SplitFileOpenNames(bool force);
  void SplitFileExtents(bool force);
  // Makes a text of its list, entries joined by "|"; absent when the list is absent or empty.
  void JoinMIMETypes();
  void JoinFileOpenNames();
  void JoinFileExtents();

 private:
  Text& DescriptionText(DescriptionField field);

  std::array<Text, kDescriptionFieldCount> descriptions_;
  uint32_t isWin32_ = 0;
  Text modulePath_;
  uint32_t enabled_ = 1;
  std::optional<TextList> mimeTypeList_;
  std::optional<TextList> fileOpenNameList_;
  std::optional<TextList> fileExtentsList_;
};

}  // namespace quorvex
