/*
 * ReadConfiguration reads a KEY=VALUE text file into a Configuration, starting from the values the
 * object already holds. Each test writes its text into a temporary file through ReadText, reads it
 * against a base directory, and compares fields. The tests cover default values, line rules, truth
 * values, decimal and $hexadecimal integers with their ranges, paths resolved against the base
 * directory, line ends, repeated reads and hostile input. The choice of file name by
 * ConfigFileName is checked last.
 */
#include "registry/configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using testing_support::TempDir;

// Reads text as a configuration file with the given base directory.
Configuration ReadText(const std::string& text, const char* baseDir = "C:\\NS\\PLUGINS",
                       Configuration start = {}) {
  // The directory and its file live only while ReadText runs; the returned Configuration is the
  // copy that was filled in.
  TempDir directory;
  std::string file = directory.Write("QUORVEX.CFG", text);
  // A null baseDir becomes nullopt; the read must succeed, because every caller checks fields that
  // only a successful read could set.
  EXPECT_TRUE(ReadConfiguration(start, file,
                                baseDir ? std::optional<std::string_view>(baseDir) : std::nullopt));
  return start;
}

TEST(Configuration, DefaultsAreThoseOfAnEmptyFile) {
  Configuration read = ReadText("");
  EXPECT_TRUE(read.UseLogFile);
  EXPECT_TRUE(read.DetailedLog);
  EXPECT_FALSE(read.AppendLog);
  EXPECT_FALSE(read.ShowCalls);
  EXPECT_TRUE(read.ShowResults);
  EXPECT_TRUE(read.ShowErrors);
  EXPECT_TRUE(read.ShowPluginId);
  EXPECT_FALSE(read.DllCache);
  EXPECT_FALSE(read.LoadSameName);
  EXPECT_TRUE(read.LoadSettingsOnError);
  EXPECT_EQ(read.SettingsW, -1);
  EXPECT_EQ(read.SettingsH, -1);
  EXPECT_EQ(read.Load, std::nullopt);
  EXPECT_EQ(read.Dir, std::nullopt);
}

// Each case starts from the default true; keys match without regard to case, while blanks around
// '=' stay part of the key or value, so "USELOGFILE = OFF" names no known key.
TEST(Configuration, LineRules) {
  struct Case {
    const char* text;
    bool useLogFile;  // starting from true
  } cases[] = {
      {"usElogfile=off", false},
      {"USELOGFILE = OFF", true},  // blanks belong to key and value
      {"USELOGFILE =OFF", true},
      {"USELOGFILE=maybe", true},
      {"USELOGFILE=OFF   ", false},  // trailing blanks are cut
      {"USELOGFILE=no\r\n", false},
      {"USELOGFILE=FALSE", false},
      {"USELOGFILE=0", false},
      {"REMOTE=1\nUSELOGFILE=OFF", false},
      {"REM USELOGFILE=OFF", true},
      {"_REMARK_\nREMUSELOGFILE=OFF", true},
      {"; USELOGFILE=NO", true},
      {"USELOGFILE", true},
      {"=OFF", true},
      {"USELOGFILE=", true},
      {"X=1\nUSELOGFILE=OFF", false},  // unknown keys are ignored
      {"USELOGFILE=OFF\nUSELOGFILE=bad", false},
      {"USELOGFILE=OFF\nUSELOGFILE=YES", true},
      {"USELOGFILE=OFF", false},  // no terminator on the last line
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Configuration read = ReadText(cases[i].text);
    EXPECT_EQ(read.UseLogFile, cases[i].useLogFile) << "case " << i << ": " << cases[i].text;
  }
}

// The explicit length keeps the bytes after the embedded NUL, which the const char* constructor
// would drop.
TEST(Configuration, NulAndLoneCrInsideTheFile) {
  // NUL ends a line; a CR is dropped wherever it stands, even inside a word.
  Configuration read = ReadText(std::string("USELOGFILE=OFF\0APPENDLOG=O\rN\nSHOWCALLS=ON", 42));
  EXPECT_FALSE(read.UseLogFile);
  EXPECT_TRUE(read.AppendLog);
  EXPECT_TRUE(read.ShowCalls);
}

// Each of the ten truth keys is set to the opposite of the value that
// DefaultsAreThoseOfAnEmptyFile checks, so every key is shown to reach its own field.
TEST(Configuration, EveryTruthOptionByItsKey) {
  Configuration read = ReadText(
      "USELOGFILE=NO\nDETAILEDLOG=NO\nAPPENDLOG=YES\nSHOWCALLS=YES\nSHOWRESULTS=NO\n"
      "SHOWERRORS=NO\nSHOWPLUGINID=NO\nDLLCACHE=YES\nLOADSAMENAME=YES\n"
      "LOADSETTINGSONERROR=NO\n");
  EXPECT_FALSE(read.UseLogFile);
  EXPECT_FALSE(read.DetailedLog);
  EXPECT_TRUE(read.AppendLog);
  EXPECT_TRUE(read.ShowCalls);
  EXPECT_FALSE(read.ShowResults);
  EXPECT_FALSE(read.ShowErrors);
  EXPECT_FALSE(read.ShowPluginId);
  EXPECT_TRUE(read.DllCache);
  EXPECT_TRUE(read.LoadSameName);
  EXPECT_FALSE(read.LoadSettingsOnError);
}

// A decimal value may have a leading blank and a sign, and '$' starts hex digits; trailing junk, a
// lone sign or '$', and numbers outside int32 leave -1.
TEST(Configuration, Integers) {
  struct Case {
    const char* value;
    int32_t settingsW;  // starting from -1
  } cases[] = {
      {"640", 640},
      {"$10", 16},
      {" -5", -5},
      {"+7", 7},
      {"10px", -1},
      {"$", -1},
      {"-", -1},
      {"$1G", -1},
      {"2147483647", 2147483647},
      {"2147483648", -1},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"$FFFFFFFF", -1},
      {"$100000000", -1},
      {"99999999999999999999", -1},
      {"-$10", -16},
  };
  for (const auto& c : cases) {
    Configuration read = ReadText(std::string("SETTINGSW=") + c.value);
    EXPECT_EQ(read.SettingsW, c.settingsW) << "SETTINGSW=" << c.value;
  }
  // Keys match in either case, and "$280" is 2·256 + 8·16 = 640.
  Configuration both = ReadText("SETTINGSH=480\nsettingsw=$280");
  EXPECT_EQ(both.SettingsW, 640);
  EXPECT_EQ(both.SettingsH, 480);
}

// "$1E" is 30; zero, negative and non-numeric values leave the default of 10.
TEST(Configuration, ProbeTimeoutIsAPositiveNumberOfSeconds) {
  struct Case {
    const char* value;
    uint32_t seconds;  // starting from the default, 10
  } cases[] = {{"3", 3}, {"$1E", 30}, {"0", 10}, {"-4", 10}, {"soon", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("PROBETIMEOUT=") + c.value);
    EXPECT_EQ(ReadText(std::string("probetimeout=") + c.value).ProbeTimeout, c.seconds);
  }
}

// "10" is raised to the minimum of 64, "$100" is 256, 0 is kept as no limit, and a negative or
// non-numeric value leaves 1024.
TEST(Configuration, HostMemoryIsMegabytesOfAtLeast64OrNoLimit) {
  struct Case {
    const char* value;
    uint32_t megabytes;  // starting from the default, 1024
  } cases[] = {{"512", 512}, {"0", 0}, {"10", 64}, {"$100", 256}, {"-1", 1024}, {"lots", 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("HOSTMEMORY=") + c.value);
    EXPECT_EQ(ReadText(std::string("hostmemory=") + c.value).HostMemory, c.megabytes);
  }
}

// Relative values join the base with a backslash, with their own leading and trailing backslashes
// dropped. A value with a drive stays absolute ("C:\\" becomes "C:"). Only the first '=' splits a
// line, a later line replaces an earlier one, and an empty key or value is ignored.
TEST(Configuration, PathsResolvedAgainstTheBaseDirectory) {
  struct Case {
    const char* line;
    std::optional<std::string> load;
    std::optional<std::string> dir;
  } cases[] = {
      {"DIR=WIN", std::nullopt, "C:\\NS\\PLUGINS\\WIN"},
      {"DIR=\\WIN\\", std::nullopt, "C:\\NS\\PLUGINS\\WIN"},
      {"LOAD=D:\\X\\WPA.DLL", "D:\\X\\WPA.DLL", std::nullopt},
      {"DIR=C:\\", std::nullopt, "C:"},
      {"DIR=C:\\A=B", std::nullopt, "C:\\A=B"},
      {"LOAD=WPA.DLL\nLOAD=WPB.DLL", "C:\\NS\\PLUGINS\\WPB.DLL", std::nullopt},
      {"LOAD=", std::nullopt, std::nullopt},
      {"=C:\\X.DLL", std::nullopt, std::nullopt},
      {"load=wpa.dll\ndir=win", "C:\\NS\\PLUGINS\\wpa.dll", "C:\\NS\\PLUGINS\\win"},
      // A path past the system's limit is refused, not cut.
      {"DIR=X\nDIR="
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
       std::nullopt, "C:\\NS\\PLUGINS\\X"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Configuration read = ReadText(cases[i].line);
    EXPECT_EQ(read.Load, cases[i].load) << "case " << i << ": " << cases[i].line;
    EXPECT_EQ(read.Dir, cases[i].dir) << "case " << i << ": " << cases[i].line;
  }
}

// With a base that has no backslash the join uses '/'; a value starting with '/' is still taken as
// relative.
TEST(Configuration, HostBaseDirectoryKeepsHostSeparators) {
  Configuration read = ReadText("DIR=WIN32\nLOAD=/opt/WPX.DLL", "/srv/plugins");
  EXPECT_EQ(read.Dir, "/srv/plugins/WIN32");
  EXPECT_EQ(read.Load, "/srv/plugins/opt/WPX.DLL");  // no drive: still relative to the base
}

// The last check proves that both reads really set the values, so the equalities above are not
// just two sets of defaults.
TEST(Configuration, LineEndsDoNotMatter) {
  const char* lines[] = {"APPENDLOG=ON", "SHOWCALLS=ON", "DIR=WIN", "SETTINGSW=5"};
  std::string crlf, lf;
  for (const char* line : lines) {
    crlf += std::string(line) + "\r\n";
    lf += std::string(line) + "\n";
  }
  Configuration a = ReadText(crlf), b = ReadText(lf);
  EXPECT_EQ(a.AppendLog, b.AppendLog);
  EXPECT_EQ(a.ShowCalls, b.ShowCalls);
  EXPECT_EQ(a.Dir, b.Dir);
  EXPECT_EQ(a.SettingsW, b.SettingsW);
  EXPECT_TRUE(a.AppendLog && a.ShowCalls && a.SettingsW == 5);
}

// Fields that the file does not name keep the values of start, including those set before the
// read.
TEST(Configuration, ASecondReadChangesOnlyWhatItsFileSets) {
  Configuration start;
  start.ShowCalls = true;
  start.Dir = "C:\\OLD";
  Configuration read = ReadText("APPENDLOG=ON", "C:\\NS", start);
  EXPECT_TRUE(read.ShowCalls);
  EXPECT_TRUE(read.AppendLog);
  EXPECT_EQ(read.Dir, "C:\\OLD");
}

// Both a missing file and a directory path make the read return false, and the configuration keeps
// its earlier values.
TEST(Configuration, MissingFileReturnsFalseAndChangesNothing) {
  TempDir directory;
  Configuration configuration;
  configuration.ShowCalls = true;
  EXPECT_FALSE(ReadConfiguration(configuration, directory.File("NONE.CFG"), std::nullopt));
  EXPECT_TRUE(configuration.ShowCalls);
  EXPECT_FALSE(ReadConfiguration(configuration, directory.Path(), std::nullopt));  // a directory
}

TEST(Configuration, BadInputIsReadWithoutHarm) {
  // Binary garbage, a 10,000-character line and a large file full of lines.
  std::string garbage;
  // Because 7919 is odd, every run of 256 indexes yields each byte value once, NUL and CR
  // included.
  for (int i = 0; i < 65536; ++i) garbage += char((i * 7919) & 0xFF);
  Configuration fromGarbage = ReadText(garbage + "\nSHOWCALLS=ON");
  EXPECT_TRUE(fromGarbage.ShowCalls);

  // The overlong DIR is refused and the overflowing SETTINGSW leaves -1, yet the line after them
  // is still read.
  Configuration fromLongLine =
      ReadText("DIR=" + std::string(10000, 'x') + "\nSETTINGSW=" + std::string(10000, '9') +
               "\nAPPENDLOG=ON");
  EXPECT_EQ(fromLongLine.Dir, std::nullopt);
  EXPECT_EQ(fromLongLine.SettingsW, -1);
  EXPECT_TRUE(fromLongLine.AppendLog);

  std::string huge;
  // The 200,000 short lines make a file of several megabytes; the key after them must still be
  // found.
  for (int i = 0; i < 200000; ++i) huge += "REM filler line number " + std::to_string(i) + "\r\n";
  Configuration fromHuge = ReadText(huge + "DLLCACHE=ON");
  EXPECT_TRUE(fromHuge.DllCache);
}

// A given name is returned unchanged; without one, this program yields an empty name, and a read
// with no name returns false.
TEST(ConfigFileName, ComesFromTheOwnModuleUnlessGiven) {
  EXPECT_EQ(ConfigFileName("C:\\X\\MY.CFG"), "C:\\X\\MY.CFG");
  // This test program is not a DLL, so it has no configuration file of its own.
  EXPECT_EQ(ConfigFileName(std::nullopt), "");
  Configuration configuration;
  EXPECT_FALSE(ReadConfiguration(configuration, std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace quorvex
