// QUORVEX.LOG: the log beside the plug-in library, written in whole CR LF lines.
#pragma once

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
  // USELOGFILE is on.
  void Write(std::string_view text);
  void EndLine();
  void WriteLine(std::string_view text);

 private:
  void WriteLogDate();
  void Flush();

  Configuration& configuration_;
  std::string modulePath_;
  FileHandle file_;
  bool logOpen_ = false;
  std::string line_;
};

}  // namespace quorvex
