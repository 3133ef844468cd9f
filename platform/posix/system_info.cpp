// Date and time, system information and the process-wide critical section.
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/os2/doscalls.h"

namespace {

// OS2_DATETIME="YYYY-MM-DD hh:mm:ss" fixes the clock, so that dated output can be tested.
bool FixedDateTime(tm* fields) {
  // When the variable is unset or malformed, false sends DosGetDateTime to the real clock, whose
  // localtime_r overwrites these fields.
  const char* text = getenv("OS2_DATETIME");
  if (text == nullptr) return false;
  memset(fields, 0, sizeof *fields);
  int year, month, day, hours, minutes, seconds;
  if (sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hours, &minutes, &seconds) != 6)
    return false;
  fields->tm_year = year - 1900;
  fields->tm_mon = month - 1;
  fields->tm_mday = day;
  fields->tm_hour = hours;
  fields->tm_min = minutes;
  fields->tm_sec = seconds;
  fields->tm_isdst = -1;
  // mktime also normalises fields out of range, so "2024-01-32 00:00:00" reads as February 1; -1
  // means no such time could be represented.
  time_t moment = mktime(fields);  // fills in the weekday
  return moment != time_t(-1);
}

// OS2_VERSION="20.30" selects the reported system version; 20.45 otherwise.
void SystemVersion(ULONG* major, ULONG* minor) {
  *major = 20;
  *minor = 45;
  const char* text = getenv("OS2_VERSION");
  unsigned long wantedMajor, wantedMinor;
  if (text != nullptr && sscanf(text, "%lu.%lu", &wantedMajor, &wantedMinor) == 2) {
    *major = ULONG(wantedMajor);
    *minor = ULONG(wantedMinor);
  }
}

std::recursive_mutex& CriticalSection() {
  static std::recursive_mutex section;
  return section;
}

}  // namespace

APIRET DosGetDateTime(DATETIME* pdt) {
  if (pdt == nullptr) return ERROR_INVALID_PARAMETER;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm fields{};
  if (!FixedDateTime(&fields)) {
    localtime_r(&now.tv_sec, &fields);
  } else {
    // A fixed time has no fraction of a second, so hundredths come out 0.
    now.tv_nsec = 0;
  }
  pdt->hours = UCHAR(fields.tm_hour);
  pdt->minutes = UCHAR(fields.tm_min);
  pdt->seconds = UCHAR(fields.tm_sec);
  // Nanoseconds to hundredths: 123456789 ns / 10000000 gives 12.
  pdt->hundredths = UCHAR(now.tv_nsec / 10000000);
  pdt->day = UCHAR(fields.tm_mday);
  pdt->month = UCHAR(fields.tm_mon + 1);
  pdt->year = USHORT(fields.tm_year + 1900);
  // tm_gmtoff is seconds east of UTC, negated into minutes: 7200 gives -120.
  pdt->timezone = SHORT(-fields.tm_gmtoff / 60);
  pdt->weekday = UCHAR(fields.tm_wday);
  return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
  if (iStart == 0 || iLast < iStart || pBuf == nullptr) return ERROR_INVALID_PARAMETER;
  // Each index takes one ULONG: iStart 1 and iLast 4 need 16 bytes.
  if (ULONG(iLast - iStart + 1) > cbBuf / sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  ULONG major, minor;
  SystemVersion(&major, &minor);
  ULONG* values = static_cast<ULONG*>(pBuf);
  for (ULONG index = iStart; index <= iLast; ++index) {
    ULONG value = 0;
    switch (index) {
      case QSV_MAX_PATH_LENGTH:
        value = CCHMAXPATH;
        break;
      case QSV_VERSION_MAJOR:
        value = major;
        break;
      case QSV_VERSION_MINOR:
        value = minor;
        break;
      case QSV_VERSION_REVISION:
        value = 0;
        break;
      default:
        // An unknown index stops the loop at once; values already written stay in the buffer.
        return ERROR_INVALID_PARAMETER;
    }
    values[index - iStart] = value;
  }
  return NO_ERROR;
}

APIRET DosEnterCritSec(void) {
  // The mutex is recursive, so one thread may enter again, and every enter needs its own exit.
  CriticalSection().lock();
  return NO_ERROR;
}

APIRET DosExitCritSec(void) {
  CriticalSection().unlock();
  return NO_ERROR;
}

APIRET DosBeep(ULONG freq, ULONG dur) {
  if (freq < 0x25 || freq > 0x7FFF) return ERROR_INVALID_PARAMETER;
  (void)dur;  // no speaker here
  return NO_ERROR;
}

APIRET DosSleep(ULONG msec) {
  struct timespec rest = {time_t(msec / 1000), long(msec % 1000) * 1000000L};
  // nanosleep writes the time left back into rest, so a sleep cut short by a signal goes on with
  // only the remainder.
  while (nanosleep(&rest, &rest) != 0) {
  }
  return NO_ERROR;
}
