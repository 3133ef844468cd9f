// Registration files built byte by byte from the file format, independently of the writer, so
// that tests compare the writer with the format and feed the reader files of any shape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace registration_bytes {

inline std::string Unsigned32(uint32_t value) {
  std::string bytes;
  for (int index = 0; index < 4; ++index) bytes += char((value >> (8 * index)) & 0xFF);
  return bytes;
}

inline std::string Signed16(int16_t value) {
  uint16_t bits = uint16_t(value);
  return {char(bits & 0xFF), char(bits >> 8)};
}

// The 51-byte signature area: the text, 0x1A, 0x07, NUL, padding to 51.
inline std::string SignatureArea(const std::string& text = "Quorvex Plug-in Registration File",
                                 char padding = '\0') {
  std::string area = text + "\x1A\x07" + std::string(1, '\0');
  area.resize(51, padding);
  return area;
}

struct Header {
  std::string signatureArea = SignatureArea();
  uint32_t headerSize = 83;
  int16_t version[4] = {1, 0, 4, 0};
  int32_t recordCount = 0;
  int32_t settings[4] = {1, 0, -1, -1};
};

inline std::string HeaderBytes(const Header& header) {
  std::string bytes = header.signatureArea + Unsigned32(header.headerSize);
  for (int16_t word : header.version) bytes += Signed16(word);
  bytes += Unsigned32(uint32_t(header.recordCount));
  for (int32_t value : header.settings) bytes += Unsigned32(uint32_t(value));
  return bytes;
}

inline std::string TextBytes(const std::optional<std::string>& text) {
  if (!text) return Unsigned32(0);
  return Unsigned32(uint32_t(text->size())) + *text;
}

struct Record {
  std::optional<std::string> descriptions[13];
  uint32_t isWin32 = 0;
  std::optional<std::string> modulePath;
  uint32_t enabled = 1;
};

inline std::string RecordBytes(const Record& record) {
  std::string bytes;
  for (const auto& text : record.descriptions) bytes += TextBytes(text);
  bytes += Unsigned32(record.isWin32) + TextBytes(record.modulePath) + Unsigned32(record.enabled);
  return bytes;
}

// A record with every field set, the texts made distinct by tag.
inline Record FullRecord(const std::string& tag) {
  static const char* const kNames[13] = {
      "ProductVersion",   "MIMEType",        "FileOpenName", "FileExtents",  "FileDescription",
      "ProductName",      "CompanyName",     "FileVersion",  "InternalName", "LegalCopyright",
      "OriginalFilename", "LegalTrademarks", "Comments"};
  Record record;
  for (int index = 0; index < 13; ++index) record.descriptions[index] = kNames[index] + tag;
  record.descriptions[1] = "application/x-" + tag + "|audio/x-" + tag;
  record.isWin32 = 1;
  record.modulePath = "C:\\NETSCAPE\\PLUGINS\\WIN32\\WP" + tag + ".DLL";
  record.enabled = 1;
  return record;
}

inline std::string FileBytes(Header header, const std::vector<Record>& records) {
  header.recordCount = int32_t(records.size());
  std::string bytes = HeaderBytes(header);
  for (const Record& record : records) bytes += RecordBytes(record);
  return bytes;
}

}  // namespace registration_bytes
