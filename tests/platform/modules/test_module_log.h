// What the test modules report about themselves: one line per event, appended to the file named
// by MODULE_TEST_LOG, so that a test can read it after the module is gone.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/os2/os2def.h"

#define MODULE_TEST_LOG_VARIABLE "MODULE_TEST_LOG"

inline void AppendToTestLog(const char* module, const char* event, long value) {
  const char* path = std::getenv(MODULE_TEST_LOG_VARIABLE);
  if (path == nullptr) return;
  if (std::FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "%s %s %ld\n", module, event, value);
    std::fclose(log);
  }
}
