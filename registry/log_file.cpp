/*
 * Keeps the log open and writes it line by line. Write gathers text in pending_, EndLine marks
 * everything so far as ended, and Commit writes the ended part in one go. WriteWholeLines trims
 * any partial line that a short write leaves, so the file always ends on a line break. Commit
 * counts the lines that did not make it and puts a note of how many before the next successful
 * write. Until OpenLog succeeds, and after CloseLog, ended lines are dropped; once USELOGFILE is
 * off, nothing is gathered at all.
 */
#include "registry/log_file.h"

#include <algorithm>

#include "platform/os2/pmshl.h"
#include "registry/message.h"
#include "registry/os2_path.h"

namespace quorvex {
namespace {

// Gives the last two decimal digits with a leading zero: 7 gives "07" and 2024 gives "24".
std::string TwoDigits(unsigned value) {
  return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10);
}

}  // namespace

LogFile::LogFile(Configuration& configuration, std::string modulePath)
    : configuration_(configuration), modulePath_(std::move(modulePath)) {}

void LogFile::OpenLog() {
  if (!configuration_.UseLogFile || logOpen_) return;
  std::string name = ReplaceExtension(modulePath_, "DLL", "LOG");
  // An empty name means the module path could not be turned into a log name.
  if (name.empty()) {
    configuration_.UseLogFile = false;
    if (configuration_.ShowErrors) ShowMessage(kMessageTitle, "Log: Wrong plug-in name!");
    return;
  }
  // Starts as a failure so that the create-or-replace open below runs when APPENDLOG is off, or
  // when the old log cannot be opened and moved to its end.
  APIRET rc = ERROR_OPEN_FAILED;
  if (configuration_.AppendLog) {
    // Opened read-write because StartOnANewLine reads the last byte back; denying writers keeps
    // other handles from writing into the file at the same time.
    rc = file_.Open(name.c_str(), OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
    ULONG end = 0;
    if (rc == NO_ERROR) rc = DosSetFilePtr(file_.Get(), 0, FILE_END, &end);
    // Only a non-empty file can end in the middle of a line.
    if (rc == NO_ERROR && end > 0) StartOnANewLine();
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
  // Hours, minutes and seconds are written without padding, so 9:05:03 appears as 9:5:3.
  Write(" Time: " + std::to_string(now.hours) + ":" + std::to_string(now.minutes) + ":" +
        std::to_string(now.seconds));
  EndLine();
  EndLine();
}

void LogFile::WriteLogDate() {
  // iDate chooses the order of day, month and year; a value outside 0 to 3 falls back to month,
  // day, year.
  LONG order = PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iDate", 0);
  if (order < 0 || order > 3) order = 0;
  char separatorText[21] = "";
  ULONG length = PrfQueryProfileString(HINI_PROFILE, "PM_National", "sDate", "-", separatorText,
                                       sizeof separatorText);
  // Only the first character of sDate is used; an empty entry gives '-'.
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

// An earlier run that ended in the middle of a line (a cut write of an older version, another
// program) must not glue this run's header to it.
void LogFile::StartOnANewLine() {
  ULONG position = 0;
  char last = '\n';
  ULONG read = 0;
  // If the seek or the read fails, read stays 0 and nothing is added.
  if (DosSetFilePtr(file_.Get(), -1, FILE_END, &position) == NO_ERROR)
    DosRead(file_.Get(), &last, 1, &read);
  // Returns to the end whatever happened, because the read moved the file pointer.
  DosSetFilePtr(file_.Get(), 0, FILE_END, &position);
  if (read == 1 && last != '\n') WriteWholeLines("\r\n");
}

void LogFile::CloseLog() {
  if (!configuration_.UseLogFile || !logOpen_) return;
  WriteLine("Win32 plug-in closed");
  file_.Close();
  logOpen_ = false;
}

void LogFile::Write(std::string_view text) {
  // Text gathers here even before the log is open; Commit drops it if there is still nowhere to
  // write.
  if (configuration_.UseLogFile) pending_ += text;
}

void LogFile::EndLine() {
  if (!configuration_.UseLogFile) return;
  pending_ += "\r\n";
  // endedSize_ covers everything up to this line break; text written after it belongs to the next
  // line and stays pending.
  endedSize_ = pending_.size();
  ++endedLines_;
  Commit();
}

void LogFile::WriteLine(std::string_view text) {
  Write(text);
  EndLine();
}

// A failed write (disk full) loses lines but never stops the browser or its plug-ins.
void LogFile::Commit() {
  // No line has ended yet, so a partial line keeps waiting.
  if (endedSize_ == 0) return;
  std::string_view ended(pending_.data(), endedSize_);
  if (!logOpen_) {
    // Nothing to write to.
  } else if (lostLines_ > 0 &&
             WriteWholeLines("Log: " + std::to_string(lostLines_) + " lines lost\r\n") == 0) {
    lostLines_ += endedLines_;
  } else {
    // Resets the count to what this batch lost. Example: the note for 3 lost lines succeeds, and 1
    // of 2 new lines is written, so lostLines_ becomes 1.
    lostLines_ = endedLines_ - WriteWholeLines(ended);
  }
  // Ended lines leave the buffer whether or not they reached the disk; the current line stays.
  pending_.erase(0, endedSize_);
  endedSize_ = 0;
  endedLines_ = 0;
}

size_t LogFile::WriteWholeLines(std::string_view text) {
  ULONG written = 0;
  // Only the byte count matters here: whatever DosWrite returns, written says how much reached the
  // file.
  DosWrite(file_.Get(), text.data(), ULONG(text.size()), &written);
  if (written == text.size()) return size_t(std::count(text.begin(), text.end(), '\n'));
  std::string_view taken = text.substr(0, written);
  // Example: writing "ab\r\ncd\r\n" (8 bytes) with 6 taken gives whole = 4, so the 2 bytes "cd"
  // are cut and one line counts as written.
  size_t whole = taken.rfind('\n') == taken.npos ? 0 : taken.rfind('\n') + 1;
  if (whole < written) {
    // The cut piece of a line goes again: the file ends where its last whole line does.
    ULONG position = 0;
    // Steps back over the partial bytes and truncates there, so the next write starts a fresh
    // line.
    DosSetFilePtr(file_.Get(), -LONG(written - whole), FILE_CURRENT, &position);
    DosSetFileSize(file_.Get(), position);
  }
  return size_t(std::count(taken.begin(), taken.begin() + whole, '\n'));
}

}  // namespace quorvex
