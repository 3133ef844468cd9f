// minibrowser --snapshot: a PNG picture of every plug-in window, and one per animation step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Width and height from the PNG header (IHDR), or zeros when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
  // Standard PNG layout: an 8-byte signature with "PNG" at bytes 1 to 3, then the IHDR chunk's
  // 4-byte length and 4-byte type, so width sits at byte 16 and height at byte 20; fewer than 24
  // bytes cannot hold both.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](size_t at) {
    // Big-endian read; each char goes through uint8_t first so a byte above 127 is not
    // sign-extended. Bytes 00 00 00 78 give 120.
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {word(16), word(20)};
}

TEST(MinibrowserSnapshot, PicturesOfEveryPluginWindowAndAnimationStep) {
  TempDir plugins, shots;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  std::string page =
      plugins.Write("own.html",
                    "<embed type=\"plugin/win32\" width=\"120\" height=\"30\">\n"
                    "<embed type=\"plugin/win32\" width=\"90\" height=\"25\" animate=\"no\">\n");
  testing_support::ProgramRun run = testing_support::RunProgram(
      MINIBROWSER_PATH,
      {"--plugins", plugins.Path(), "--snapshot", shots.Path(), "--frames", "2", page},
      QUORVEX_SOURCE_DIR);
  // ASSERT stops here, so a failed run does not go on to read pictures that were never written.
  ASSERT_EQ(run.status, 0) << run.screen << run.errors;
  struct Expected {
    const char* file;
    uint32_t width;
    uint32_t height;
  };
  // Names are the page name, the EMBED's position and, per animation step, "-frameN". Two EMBEDs
  // with --frames 2 give one still and two frames each, six files, each sized as its EMBED's width
  // and height.
  const Expected files[] = {{"own-1.png", 120, 30},        {"own-2.png", 90, 25},
                            {"own-1-frame1.png", 120, 30}, {"own-2-frame1.png", 90, 25},
                            {"own-1-frame2.png", 120, 30}, {"own-2-frame2.png", 90, 25}};
  for (const Expected& expected : files) {
    // The browser must report every file at its full path, not only write it.
    EXPECT_NE(run.screen.find("Snapshot " + shots.File(expected.file)), std::string::npos)
        << expected.file << " in\n"
        << run.screen;
    EXPECT_EQ(PngSize(shots.Read(expected.file)), std::make_pair(expected.width, expected.height))
        << expected.file;
  }
  // Frames of the first EMBED must differ byte for byte, while the second, marked animate="no",
  // must give identical frames.
  EXPECT_NE(shots.Read("own-1-frame1.png"), shots.Read("own-1-frame2.png")) << "it animates";
  EXPECT_EQ(shots.Read("own-2-frame1.png"), shots.Read("own-2-frame2.png")) << "ANIMATE=no";
}

// The settings dialog is opened from the first settings window of the page and cancelled again,
// page by page, with the editor and the scan window it opens.
TEST(MinibrowserSnapshot, PicturesOfTheSettingsDialogChangeNothing) {
  TempDir plugins, shots;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  plugins.Write("QUORVEX.CFG", "DIR=WIN32\r\n");
  std::filesystem::copy(std::string(QUORVEX_BIN_DIR) + "/plugins/WIN32", plugins.File("WIN32"));
  // Registration is saved before the run so the last check can show the dialog left it unchanged;
  // an empty file would make that check prove nothing.
  std::string registration = plugins.Read("WIN32/QUORVEX.REG");
  ASSERT_FALSE(registration.empty());
  // Three EMBEDs: a stream type first, then two plugin/win32 ones, so the first settings window is
  // instance 2 and instance 3 must get no dialog pictures.
  std::string page = plugins.Write("own.html",
                                   "<embed type=\"application/x-quorvex-stream\" width=\"50\" "
                                   "height=\"20\">\n<embed type=\"plugin/win32\" width=\"120\" "
                                   "height=\"30\">\n<embed type=\"plugin/win32\">\n");
  testing_support::ProgramRun run = testing_support::RunProgram(
      MINIBROWSER_PATH,
      {"--plugins", plugins.Path(), "--snapshot", shots.Path(), "--dialogs", page},
      QUORVEX_SOURCE_DIR);
  ASSERT_EQ(run.status, 0) << run.screen << run.errors;
  const char* files[] = {"own-2-settings-plug-ins.png", "own-2-settings-info.png",
                         "own-2-settings-about.png", "own-2-editor.png", "own-2-scan.png"};
  for (const char* file : files) {
    EXPECT_NE(run.screen.find("[2] Snapshot " + shots.File(file)), std::string::npos)
        << file << " in\n"
        << run.screen;
    // Only a nonzero width is checked, since no EMBED attribute sets a dialog's size.
    EXPECT_NE(PngSize(shots.Read(file)).first, 0u) << file;
  }
  EXPECT_EQ(PngSize(shots.Read("own-2-settings-info.png")),
            PngSize(shots.Read("own-2-settings-about.png")))
      << "the whole dialog on every page";
  EXPECT_FALSE(std::filesystem::exists(shots.File("own-3-settings-about.png")))
      << "the first settings window only";
  EXPECT_EQ(plugins.Read("WIN32/QUORVEX.REG"), registration) << "everything was cancelled";
}

}  // namespace
