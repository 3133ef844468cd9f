#include "registry/log_file.h"

#include "platform/os2/pmshl.h"
#include "registry/message.h"
#include "registry/os2_path.h"

namespace quorvex {
namespace {

std::string TwoDigits(unsigned value) {
  return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10);
}

}  // namespace

LogFile::LogFile(Configuration& configuration, std::string modulePath)
    : configuration_(configuration), modulePath_(std::move(modulePath)) {}

void LogFile::OpenLog() {
  if (!configuration_.UseLogFile || logOpen_) return;
  std::string name = ReplaceExtension(modulePath_, "DLL", "LOG");
  if (name.empty()) {
    configuration_.UseLogFile = false;
    if (configuration_.ShowErrors) ShowMessage(kMessageTitle, "Log: Wrong plug-in name!");
    return;
  }
  APIRET rc = ERROR_OPEN_FAILED;
  if (configuration_.AppendLog) {
    rc = file_.Open(name.c_str(), OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
    ULONG end = 0;
    if (rc == NO_ERROR) rc = DosSetFilePtr(file_.Get(), 0, FILE_END, &end);
  }
  if (rc != NO_ERROR) {
    rc = file_.Open(name.c_str(), OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
  }
  if (rc != NO_ERROR) {
    configuration_.UseLogFile = false;
    if (configuration_.ShowErrors) ShowMessage(kMessageTitle, "Can't create log file!");
    return;
  }
  logOpen_ = true;
  Write("Quorvex log file. Date: ");
  WriteLogDate();
  DATETIME now{};
  DosGetDateTime(&now);
  Write(" Time: " + std::to_string(now.hours) + ":" + std::to_string(now.minutes) + ":" +
        std::to_string(now.seconds));
  EndLine();
  EndLine();
}

void LogFile::WriteLogDate() {
  LONG order = PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iDate", 0);
  if (order < 0 || order > 3) order = 0;
  char separatorText[21] = "";
  ULONG length = PrfQueryProfileString(HINI_PROFILE, "PM_National", "sDate", "-", separatorText,
                                       sizeof separatorText);
  char separator = length > 0 && separatorText[0] != '\0' ? separatorText[0] : '-';
  DATETIME now{};
  DosGetDateTime(&now);
  std::string day = TwoDigits(now.day);
  std::string month = TwoDigits(now.month);
  std::string year = std::to_string(now.year);
  std::string parts[3];
  switch (order) {
    case 1:
      parts[0] = day, parts[1] = month, parts[2] = year;
      break;
    case 2:
      parts[0] = year, parts[1] = month, parts[2] = day;
      break;
    case 3:
      parts[0] = year, parts[1] = day, parts[2] = month;
      break;
    default:
      parts[0] = month, parts[1] = day, parts[2] = year;
      break;
  }
  Write(parts[0] + separator + parts[1] + separator + parts[2]);
}

void LogFile::CloseLog() {
  if (!configuration_.UseLogFile || !logOpen_) return;
  WriteLine("Win32 plug-in closed");
  file_.Close();
  logOpen_ = false;
}

void LogFile::Write(std::string_view text) {
  if (configuration_.UseLogFile) line_ += text;
}

void LogFile::EndLine() {
  if (!configuration_.UseLogFile) return;
  line_ += "\r\n";
  Flush();
}

void LogFile::WriteLine(std::string_view text) {
  Write(text);
  EndLine();
}

// One write per line. A failed write (disk full) drops the line: the log must never stop
// the browser or its plug-ins.
void LogFile::Flush() {
  if (logOpen_) {
    ULONG written = 0;
    DosWrite(file_.Get(), line_.data(), ULONG(line_.size()), &written);
  }
  line_.clear();
}

}  // namespace quorvex
