/*
 * Runs the plug-in scan window. SetUp attaches the output pane, shows the warnings, disables Ok
 * and names the configured source. The Start button calls Scan. Scan empties the given list and
 * the pane, then probes either the single Load module or the matching modules in Dir. Each line
 * goes through Report to the log and the pane. Ok is enabled once a scan finds a plug-in.
 */
#include "settings_ui/scan_window.h"

#include "registry/os2_path.h"
#include "registry/plugin_scanner.h"
#include "registry/probe_worker.h"
#include "registry/scan_report.h"
#include "settings_ui/resources/settings_dialog_ids.h"

namespace quorvex {
namespace {

// A multi-line edit holds 4 KB unless told otherwise: too little for the lines of a large scan.
constexpr ULONG kOutputLimit = 1 << 20;

}  // namespace

// Every line goes to the pane and, when logging is on, to the log.
class ScanWindow::Report : public ScanReport {
 public:
  explicit Report(ScanWindow& window) : window_(window) {}
  void WriteLine(std::string_view line) override {
    window_.context_.log.WriteLine(line);
    window_.ShowLine(line);
  }
  // A line for the log alone.
  void LogLine(std::string_view line) { window_.context_.log.WriteLine(line); }

 private:
  ScanWindow& window_;
};

ScanWindow::ScanWindow(WindowObject* parent, HMODULE module, PluginList& plugins,
                       const SettingsContext& context)
    : Dialog(parent, module, ID_SCAN_WINDOW, true), plugins_(plugins), context_(context) {
  output_ = Adopt(std::make_unique<MultiLineEdit>(this, Attributes{0, ID_SCAN_OUTPUT}));
}

void ScanWindow::SetUp() {
  output_->Attach();
  // The limit is raised before the first line is appended, so the warnings count against the
  // larger limit.
  output_->SetTextLimit(kOutputLimit);
  ShowLine("Attention: Save all bookmarks and end all downloads!");
  ShowLine("Scan can crash Netscape Navigator!");
  // Ok stays disabled until a scan finds a plug-in. Load takes precedence over Dir, and with
  // neither set the source fields keep their template text.
  WinEnableControl(Handle(), DID_OK, FALSE);
  const Configuration& configuration = context_.configuration;
  if (configuration.Load) {
    WinSetDlgItemText(Handle(), ID_SCAN_SOURCE_LABEL, "Load:");
    WinSetDlgItemText(Handle(), ID_SCAN_SOURCE, configuration.Load->c_str());
  } else if (configuration.Dir) {
    WinSetDlgItemText(Handle(), ID_SCAN_SOURCE_LABEL, "Dir:");
    WinSetDlgItemText(Handle(), ID_SCAN_SOURCE, configuration.Dir->c_str());
  }
}

const HandlerTable& ScanWindow::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(ChildKey(ID_SCAN_START), &ScanWindow::OnScan),
  };
  static const HandlerTable table{&Dialog::ClassHandlers(), entries};
  return table;
}

void ScanWindow::OnScan(MessageRecord&) {
  Scan();
}

// Lines in the pane are separated by line feeds.
void ScanWindow::ShowLine(std::string_view line) {
  // The first line after a reset gets no leading line feed, so the pane never begins with an empty
  // line.
  output_->Append(anyLine_ ? "\n" + std::string(line) : std::string(line));
  anyLine_ = true;
}

// Each scan starts afresh; the first one that finds a plug-in lets the result be taken.
void ScanWindow::Scan() {
  anyLine_ = false;
  output_->SetText("");
  // The caller's list is emptied first, so after a scan it holds only what this scan found.
  plugins_.clear();
  Report report(*this);
  const Configuration& configuration = context_.configuration;
  std::string directory = DirectoryOf(context_.modulePath).value_or("");
  report.LogLine("");
  report.LogLine("*****Start Plug-in Scan*****");
  report.WriteLine("Quorvex directory=" + directory);
  bool found = false;
  if (configuration.Load) {
    report.WriteLine("Load=" + *configuration.Load);
    std::unique_ptr<PluginRecord> record =
        ProbeWorker(configuration.ProbeTimeout).Probe(*configuration.Load, report, false);
    if (record) {
      plugins_.push_back(std::move(record));
      report.WriteLine("Done.");
      found = true;
    } else {
      report.WriteLine("");
      report.WriteLine("No plug-in found!");
    }
  } else if (configuration.Dir) {
    report.WriteLine("Scaning " + *configuration.Dir);
    // A false return means the directory could not be searched, and true with an empty list means
    // nothing matched. For example, three records give "3 plug-ins found".
    if (ScanPluginDirectory(*configuration.Dir, kPluginFileMask, plugins_, report, false,
                            configuration.ProbeTimeout)) {
      report.WriteLine("");
      report.WriteLine(plugins_.empty() ? "No plug-in found!"
                                        : std::to_string(plugins_.size()) + " plug-ins found");
      found = !plugins_.empty();
    } else {
      report.WriteLine("Directory not found!");
    }
  } else {
    report.WriteLine("No plug-in specified in QUORVEX.CFG!");
  }
  // Ok is only ever enabled here, never disabled again.
  if (found) WinEnableControl(Handle(), DID_OK, TRUE);
  report.LogLine("*****End Plug-in Scan*****");
  report.LogLine("");
}

}  // namespace quorvex
