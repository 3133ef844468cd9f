/*
 * Implements a plug-in record: kDescriptionFieldCount optional description texts indexed by
 * DescriptionField, a Win32 flag, a module path and an enabled flag, read and written through the
 * registration stream in one fixed order. The MIME type, open name and extension texts each also
 * have a split list form. Split builds a list from its text and Join writes the list back, so
 * edits made on a list reach the text only through a Join. Clone copies the texts and rebuilds
 * from them only the lists the original has.
 */
#include "registry/plugin_record.h"

#include "registry/registration_stream.h"

namespace quorvex {
namespace {

constexpr std::string_view kMIMETypeSeparators = " |";
constexpr std::string_view kListSeparators = "|";

// Copying a text drops it when empty: on disk the two cannot be told apart.
Text CopyText(const Text& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

void Split(const Text& text, std::optional<TextList>& list, std::string_view separators,
           bool force) {
  // Without force, a list that has entries, or one that exists while its text is absent, is kept;
  // an existing empty list with a present text is refilled.
  if (!force && list && (!list->empty() || !text)) return;
  if (list) list->clear();
  if (!text) return;
  std::string_view rest = *text;
  while (true) {
    // Leading spaces of each entry are skipped but trailing ones are kept: "a | b" split on "|"
    // gives "a " and "b".
    size_t start = rest.find_first_not_of(' ');
    // A text of spaces alone ends with no entries; the list is created only on the first entry, so
    // an absent list stays absent then.
    if (start == std::string_view::npos) return;
    rest.remove_prefix(start);
    size_t end = rest.find_first_of(separators);
    if (!list) list.emplace();
    list->emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) return;
    rest.remove_prefix(end + 1);
  }
}

void Join(Text& text, const std::optional<TextList>& list) {
  text.reset();
  if (!list || list->empty()) return;
  std::string joined = list->front();
  // Example: entries "a" and "b" give "a|b"; a single entry is copied as it is.
  for (size_t index = 1; index < list->size(); ++index) joined += "|" + (*list)[index];
  text = std::move(joined);
}

}  // namespace

PluginRecord::PluginRecord(Text productVersion, Text mimeType, Text fileOpenName,
                           Text fileExtents) {
  DescriptionText(DescriptionField::ProductVersion) = std::move(productVersion);
  DescriptionText(DescriptionField::MIMEType) = std::move(mimeType);
  DescriptionText(DescriptionField::FileOpenName) = std::move(fileOpenName);
  DescriptionText(DescriptionField::FileExtents) = std::move(fileExtents);
}

std::unique_ptr<PluginRecord> PluginRecord::Load(RegistrationReader& reader) {
  auto record = std::make_unique<PluginRecord>();
  // Texts are read in DescriptionField order; any failed read discards the partly read record
  // rather than returning it.
  for (Text& text : record->descriptions_) {
    if (!reader.ReadText(text)) return nullptr;
  }
  // The flags and path follow the texts in the same order Store writes them, so the two must
  // change together.
  if (!reader.ReadUnsigned32(record->isWin32_) || !reader.ReadText(record->modulePath_) ||
      !reader.ReadUnsigned32(record->enabled_))
    return nullptr;
  return record;
}

std::unique_ptr<PluginRecord> PluginRecord::Clone() const {
  auto clone = std::make_unique<PluginRecord>();
  for (size_t index = 0; index < descriptions_.size(); ++index)
    clone->descriptions_[index] = CopyText(descriptions_[index]);
  clone->isWin32_ = isWin32_;
  clone->modulePath_ = CopyText(modulePath_);
  clone->enabled_ = enabled_;
  // Forced, so each rebuilt list comes from the copied text rather than from the original's list
  // entries.
  if (mimeTypeList_) clone->SplitMIMETypes(true);
  if (fileOpenNameList_) clone->SplitFileOpenNames(true);
  if (fileExtentsList_) clone->SplitFileExtents(true);
  return clone;
}

bool PluginRecord::IsValid() const {
  return Description(DescriptionField::ProductVersion) && Description(DescriptionField::MIMEType) &&
         Description(DescriptionField::FileOpenName) && Description(DescriptionField::FileExtents);
}

void PluginRecord::Store(RegistrationWriter& writer) const {
  for (const Text& text : descriptions_) writer.WriteText(text);
  writer.WriteUnsigned32(isWin32_);
  writer.WriteText(modulePath_);
  writer.WriteUnsigned32(enabled_);
}

const Text& PluginRecord::Description(DescriptionField field) const {
  // Fields are numbered from 1, so ProductVersion is at index 0; a value outside 1 to
  // kDescriptionFieldCount indexes out of range.
  return descriptions_[static_cast<size_t>(field) - 1];
}

Text& PluginRecord::DescriptionText(DescriptionField field) {
  return descriptions_[static_cast<size_t>(field) - 1];
}

void PluginRecord::SetDescription(DescriptionField field, Text text) {
  DescriptionText(field) = std::move(text);
}

void PluginRecord::SplitMIMETypes(bool force) {
  Split(Description(DescriptionField::MIMEType), mimeTypeList_, kMIMETypeSeparators, force);
}

void PluginRecord::SplitFileOpenNames(bool force) {
  Split(Description(DescriptionField::FileOpenName), fileOpenNameList_, kListSeparators, force);
}

void PluginRecord::SplitFileExtents(bool force) {
  Split(Description(DescriptionField::FileExtents), fileExtentsList_, kListSeparators, force);
}

void PluginRecord::JoinMIMETypes() {
  Join(DescriptionText(DescriptionField::MIMEType), mimeTypeList_);
}

void PluginRecord::JoinFileOpenNames() {
  Join(DescriptionText(DescriptionField::FileOpenName), fileOpenNameList_);
}

void PluginRecord::JoinFileExtents() {
  Join(DescriptionText(DescriptionField::FileExtents), fileExtentsList_);
}

}  // namespace quorvex
