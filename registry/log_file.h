// QUORVEX.LOG: the log beside the plug-in library, written in whole CR LF lines, each line as it
// ends, so that a call's line is in the file before the call that might end the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os2/handles.h"
#include "registry/configuration.h"

namespace quorvex {

class LogFile {
 public:
  // modulePath is the library's own full path; the log takes its name with extension LOG.
  LogFile(Configuration& configuration, std::string modulePath);

  // Creates (or, with APPENDLOG, continues) the log and writes its header. Switches USELOGFILE
  // off when the log cannot be named or created.
  void OpenLog();
  // Writes "Win32 plug-in closed" and closes the log.
  void CloseLog();
  bool IsOpen() const { return logOpen_; }

  // Adds text to the current line; EndLine writes the line out. Nothing is written unless
  // USELOGFILE is on. A line the disk does not take whole is left out and counted, and the first
  // write that succeeds again starts with one line that says how many.
  void Write(std::string_view text);
  void EndLine();
  void WriteLine(std::string_view text);

 private:
  void Commit();
  void WriteLogDate();
  // Puts the append position at the start of a line of its own.
  void StartOnANewLine();
  // Writes text, which ends a line, and cuts back what the disk took to its last whole line;
  // returns the whole lines written.
  size_t WriteWholeLines(std::string_view text);

  Configuration& configuration_;
  std::string modulePath_;
  FileHandle file_;
  bool logOpen_ = false;
  std::string pending_;   // ended lines and the current one
  size_t endedSize_ = 0;  // the length of pending_'s ended lines
  size_t endedLines_ = 0;
  uint64_t lostLines_ = 0;
};

}  // namespace quorvex
