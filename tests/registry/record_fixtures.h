// Plug-in records made from and compared with the byte-level records of registration_bytes.h.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "registry/plugin_record.h"
#include "tests/registry/registration_bytes.h"

namespace record_fixtures {

// Turns a field number counted from 1 into the enum. The loops below run it from 1 to 13 and index
// the byte record's array at number - 1.
inline quorvex::DescriptionField FieldNumber(int number) {
  return static_cast<quorvex::DescriptionField>(number);
}

// Copies the byte-level record field by field; SetIsWin32 takes no argument, so it is called only
// when the flag is nonzero.
inline std::unique_ptr<quorvex::PluginRecord> MakeRecord(const registration_bytes::Record& from) {
  auto record = std::make_unique<quorvex::PluginRecord>();
  for (int number = 1; number <= 13; ++number)
    record->SetDescription(FieldNumber(number), from.descriptions[number - 1]);
  if (from.isWin32 != 0) record->SetIsWin32();
  record->SetModulePath(from.modulePath);
  record->SetEnabled(from.enabled != 0);
  return record;
}

// Expects the record to hold what expected holds, an empty text counting as absent.
inline void ExpectRecordIs(const quorvex::PluginRecord& record,
                           const registration_bytes::Record& expected, const std::string& context) {
  // Empty expected texts are made absent before comparing, so an empty text in the bytes matches
  // an absent one in the record.
  auto absentIfEmpty = [](const std::optional<std::string>& text) {
    return text && text->empty() ? std::nullopt : text;
  };
  for (int number = 1; number <= 13; ++number) {
    EXPECT_EQ(record.Description(FieldNumber(number)),
              absentIfEmpty(expected.descriptions[number - 1]))
        << context << ", field " << number;
  }
  EXPECT_EQ(record.IsWin32(), expected.isWin32) << context;
  EXPECT_EQ(record.ModulePath(), absentIfEmpty(expected.modulePath)) << context;
  EXPECT_EQ(record.Enabled(), expected.enabled) << context;
}

// Expects two records to hold the same stored fields.
inline void ExpectSameRecord(const quorvex::PluginRecord& actual,
                             const quorvex::PluginRecord& expected, const std::string& context) {
  // Unlike ExpectRecordIs, no text is normalised, so empty and absent must match exactly.
  for (int number = 1; number <= 13; ++number) {
    EXPECT_EQ(actual.Description(FieldNumber(number)), expected.Description(FieldNumber(number)))
        << context << ", field " << number;
  }
  EXPECT_EQ(actual.IsWin32(), expected.IsWin32()) << context;
  EXPECT_EQ(actual.ModulePath(), expected.ModulePath()) << context;
  EXPECT_EQ(actual.Enabled(), expected.Enabled()) << context;
}

}  // namespace record_fixtures
