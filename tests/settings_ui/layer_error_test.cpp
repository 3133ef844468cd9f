// The layer's errors: the message box of each code, its answer, and the log line of an error
// that does not continue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"
#include "registry/own_module.h"
#include "settings_ui/layer_error.h"

namespace quorvex {
namespace {

// Collects the layer's log lines into the test's recorder while it lives. The layer's writer is
// a plain function, so the recorder is reached through the one recording in progress.
class LayerLogRecording {
 public:
  explicit LayerLogRecording(std::vector<std::string>& lines) {
    lines_ = &lines;
    SetLayerLogWriter([](const char* line) { lines_->push_back(line); });
  }
  ~LayerLogRecording() {
    SetLayerLogWriter(nullptr);
    lines_ = nullptr;
  }
  LayerLogRecording(const LayerLogRecording&) = delete;
  LayerLogRecording& operator=(const LayerLogRecording&) = delete;

 private:
  static inline std::vector<std::string>* lines_ = nullptr;
};

TEST(ClassLayer, ErrorBoxesAndTheirAnswers) {
  struct Case {
    ULONG code;
    ULONG answer;  // 0: the default answer
    const char* caption;
    const char* text;
    bool continues;
  };
  const Case cases[] = {
      {201, 0, "Mainwindow Error", "Mainwindow not initialized! Continue?", true},
      {302, MBID_YES, "Window Error", "Clientwindow not initialized! Continue?", true},
      {400, MBID_NO, "Help Error", "Help not initialized! Continue?", false},
      {250, 0, "Unknown Error", "Unknown Error! Continue?", true},
      {150, 0, "Unknown Error", "Unknown Error", false},  // would have ended the process
  };
  std::vector<std::string> logLines;
  LayerLogRecording recording(logLines);
  for (const Case& c : cases) {
    Os2ClearMessageBoxJournal();
    logLines.clear();
    if (c.answer != 0) Os2AnswerNextMessageBox(c.answer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportLayerError(OwnModuleHandle(), c.code), c.continues) << c.code;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Os2MessageBoxJournal().size(), 1u) << c.code;
    EXPECT_EQ(Os2MessageBoxJournal()[0].caption, c.caption) << c.code;
    EXPECT_EQ(Os2MessageBoxJournal()[0].text, c.text) << c.code;
    EXPECT_EQ(logLines.size(), c.continues ? 0u : 1u) << c.code;
  }
}

}  // namespace
}  // namespace quorvex
