/*
 * PrfQueryProfileInt and PrfQueryProfileString read INI text files named by USER_INI and
 * SYSTEM_INI, and HINI_PROFILE looks in the user file before the system file. Section and key
 * names match without regard to case, lines starting with ';' are skipped, and spaces around keys
 * and values are ignored. A missing file acts as one without keys.
 */
#include <gtest/gtest.h>

#include "platform/os2/pmshl.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedEnvironment;
using testing_support::TempDir;

class ProfileTest : public ::testing::Test {
 protected:
  // This is declared before the two settings so that it exists when their initializers write files
  // into it.
  TempDir directory;
  ScopedEnvironment userProfile_{"USER_INI",
                                 directory.Write("USER.INI",
                                                 "; country\n[PM_National]\n iDate = 1 \nsDate=.\n"
                                                 "[Other]\niDate=3\n")};
  ScopedEnvironment systemProfile_{
      "SYSTEM_INI", directory.Write("SYSTEM.INI", "[PM_National]\niDate=2\nsTime=:\n")};
};

TEST_F(ProfileTest, IntegersFromUserThenSystemProfile) {
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iDate", 9), 1);
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "pm_national", "IDATE", 9), 1);
  EXPECT_EQ(PrfQueryProfileInt(HINI_SYSTEMPROFILE, "PM_National", "iDate", 9), 2);
  EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "Other", "iDate", 9), 3);
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iMissing", 9), 9);
}

TEST_F(ProfileTest, StringsWithDefaultAndTruncation) {
  char buffer[21];
  // The returned count includes the NUL, so "." gives 2.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_National", "sDate", "-", buffer, 21), 2u);
  EXPECT_STREQ(buffer, ".");
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_National", "sTime", "-", buffer, 21), 2u);
  EXPECT_STREQ(buffer, ":");  // only the system profile has it
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_National", "sNone", "-", buffer, 21), 2u);
  EXPECT_STREQ(buffer, "-");
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_National", "sNone", nullptr, buffer, 21), 0u);
  char small[3];
  // A 3-byte buffer takes "lo" and its NUL, and the call returns 3.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "X", "Y", "longer", small, sizeof small), 3u);
  EXPECT_STREQ(small, "lo");
}

TEST_F(ProfileTest, MissingProfilesMeanMissingKeys) {
  ScopedEnvironment noUserProfile("USER_INI", directory.File("NONE.INI"));
  ScopedEnvironment noSystemProfile("SYSTEM_INI", nullptr);
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iDate", 0), 0);
}

}  // namespace
