/*
 * DosQuerySysInfo fills one ULONG for each index from the first to the last given, and it refuses
 * a reversed range or a buffer too small to hold them. It takes the version from OS2_VERSION as
 * major.minor, and uses 20.45 when the setting is unset or unreadable. DosGetDateTime reads
 * OS2_DATETIME when it is set and the clock otherwise.
 */
#include <gtest/gtest.h>

#include "platform/os2/doscalls.h"
#include "tests/support/scoped_environment.h"

namespace {

TEST(DosQuerySysInfo, VersionFromTheEnvironment) {
  struct Case {
    const char* setting;
    ULONG major, minor;
  } cases[] = {{nullptr, 20, 45}, {"20.30", 20, 30}, {"20.40", 20, 40}, {"junk", 20, 45}};
  for (const Case& c : cases) {
    testing_support::ScopedEnvironment setting("OS2_VERSION", c.setting);
    ULONG version[2] = {};
    ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, version, sizeof version),
              ULONG(NO_ERROR));
    EXPECT_EQ(version[0], c.major) << (c.setting ? c.setting : "unset");
    EXPECT_EQ(version[1], c.minor) << (c.setting ? c.setting : "unset");
  }
}

TEST(DosQuerySysInfo, RefusesBadRangesAndSmallBuffers) {
  ULONG value[2];
  EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MINOR, QSV_VERSION_MAJOR, value, sizeof value),
            ULONG(ERROR_INVALID_PARAMETER));
  // Two values need 8 bytes, so a buffer of 4 overflows, while a single value fits in 4.
  EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, value, 4),
            ULONG(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, value, 4), ULONG(NO_ERROR));
  EXPECT_EQ(value[0], 260u);
}

TEST(DosGetDateTime, FixedClockForTests) {
  DATETIME now{};
  {
    // The setting exists only during the call, and the fields are checked after it ends, so they
    // were filled by the call itself.
    testing_support::ScopedEnvironment clock("OS2_DATETIME", "1999-03-05 09:05:07");
    ASSERT_EQ(DosGetDateTime(&now), ULONG(NO_ERROR));
  }
  EXPECT_EQ(now.year, 1999);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 5);
  EXPECT_EQ(now.hours, 9);
  EXPECT_EQ(now.minutes, 5);
  EXPECT_EQ(now.seconds, 7);
  EXPECT_EQ(now.weekday, 5);  // a Friday
}

TEST(DosGetDateTime, RealClockIsPlausible) {
  DATETIME now{};
  ASSERT_EQ(DosGetDateTime(&now), ULONG(NO_ERROR));
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.hours, 23);
}

}  // namespace
