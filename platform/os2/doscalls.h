// Control Program services: files, directory search, modules, resources, date and time,
// system information and critical sections.
#pragma once

#include "platform/os2/os2def.h"

// --- Result codes of the file services beyond those of os2def.h ------------------------------
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17
#endif
#ifndef ERROR_NOT_SUPPORTED
// Each code is defined only when no earlier header has defined the same name, so an earlier
// definition takes precedence and this one is skipped.
#define ERROR_NOT_SUPPORTED 50
#endif
#ifndef ERROR_BROKEN_PIPE
#define ERROR_BROKEN_PIPE 109
#endif
#ifndef ERROR_NO_MORE_SEARCH_HANDLES
#define ERROR_NO_MORE_SEARCH_HANDLES 113
#endif
#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122
#endif
#ifndef ERROR_INVALID_LEVEL
#define ERROR_INVALID_LEVEL 124
#endif
#ifndef ERROR_SEEK_ON_DEVICE
#define ERROR_SEEK_ON_DEVICE 132
#endif

// --- File attributes -------------------------------------------------------------------------
#define FILE_NORMAL 0x0000
// The attributes are single bits and combine with |, so FILE_READONLY | FILE_HIDDEN is 0x0003, and
// FILE_NORMAL is no bit at all.
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
// In a search attribute, the bits shifted left by 8 are attributes a match must have.
#define MUST_HAVE_READONLY (FILE_READONLY << 8)
#define MUST_HAVE_HIDDEN (FILE_HIDDEN << 8)
#define MUST_HAVE_SYSTEM (FILE_SYSTEM << 8)
// Shifting by 8 moves each bit into the high byte, so MUST_HAVE_DIRECTORY is 0x1000 and can be
// ORed with low-byte attributes in one search attribute without the two colliding.
#define MUST_HAVE_DIRECTORY (FILE_DIRECTORY << 8)
#define MUST_HAVE_ARCHIVED (FILE_ARCHIVED << 8)

// --- DosOpen ------------------------------------------------------------------------------------
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
// The low nibble says what happens when the file exists and bit 0x10 says what happens when it
// does not, so the two are ORed: OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS gives
// 0x0012.
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
// Both fail values are zero, so leaving either half out of the flags means fail.
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
// The sharing modes are values of one field, not independent bits: OPEN_SHARE_DENYREAD is 0x30,
// the same number as DENYREADWRITE | DENYWRITE, so exactly one is chosen.
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
// These are single bits ORed onto access and sharing, e.g. OPEN_ACCESS_READWRITE |
// OPEN_SHARE_DENYWRITE | OPEN_FLAGS_NOINHERIT gives 0x00A2.
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_SEQUENTIAL 0x0100
#define OPEN_FLAGS_RANDOM 0x0200
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000

// Values stored through pulAction.
#define FILE_EXISTED 1
#define FILE_CREATED 2
#define FILE_TRUNCATED 3

// DosSetFilePtr methods.
#define FILE_BEGIN 0
// The offset of DosSetFilePtr is a signed LONG, so from FILE_CURRENT or FILE_END a negative value
// moves backwards.
#define FILE_CURRENT 1
#define FILE_END 2

// Information levels.
#define FIL_STANDARD 1
#define FIL_QUERYFULLNAME 5

// Handle types of DosQueryHType (the low byte of the type).
#define HANDTYPE_FILE 0x0000
#define HANDTYPE_DEVICE 0x0001
#define HANDTYPE_PIPE 0x0002
// Compare only type & HANDTYPE_MASK with these values, because the bits above the low byte are not
// part of the type.
#define HANDTYPE_MASK 0x00FF

// The standard handles every process starts with.
#define HF_STDIN ((HFILE)0)
#define HF_STDOUT ((HFILE)1)
#define HF_STDERR ((HFILE)2)

// DosSetPathInfo options.
#define DSPI_WRTTHRU 0x0010

#define HDIR_SYSTEM ((HDIR)1)
// HDIR_CREATE has all 32 bits set, far from the small numbers handles are issued as.
#define HDIR_CREATE ((HDIR)0xFFFFFFFF)

#pragma pack(push, 1)
// 5 + 4 + 7 bits fill one USHORT; the 7-bit year covers 0..127, that is 1980..2107, so 14 March
// 1995 is stored as year 15, month 3, day 14.
struct FDATE {
  USHORT day : 5;
  USHORT month : 4;
  USHORT year : 7;  // years since 1980
};
// Seconds are stored halved, so 13:45:37 becomes hours 13, minutes 45, twosecs 18, which reads
// back as 13:45:36.
struct FTIME {
  USHORT twosecs : 5;
  USHORT minutes : 6;
  USHORT hours : 5;
};
#pragma pack(pop)
// The file structures below rely on these exact two-byte layouts; the build stops if bit-field
// packing makes either one larger.
static_assert(sizeof(FDATE) == 2 && sizeof(FTIME) == 2);

// Six two-byte date and time fields take 12 bytes, so cbFile falls at offset 12 and the three
// ULONGs stay 4-byte aligned without packing, 24 bytes in all.
struct FILESTATUS3 {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
};

struct FILEFINDBUF3 {
  ULONG oNextEntryOffset;
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  // A UCHAR length tops out at 255, one less than the CCHMAXPATHCOMP bytes of achName.
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
};

// cbFile and ulAttribute only take effect when the call creates or replaces the file.
OS2API APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile,
                      ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2);
OS2API APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
OS2API APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual);
OS2API APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual);
OS2API APIRET DosSetFileSize(HFILE hFile, ULONG cbSize);
OS2API APIRET DosResetBuffer(HFILE hFile);
OS2API APIRET DosClose(HFILE hFile);
OS2API APIRET DosQueryHType(HFILE hFile, PULONG pType, PULONG pAttr);
OS2API APIRET DosDelete(PCSZ pszFile);
OS2API APIRET DosMove(PCSZ pszOld, PCSZ pszNew);
OS2API APIRET DosCreateDir(PCSZ pszDirName, PVOID peaop2);
OS2API APIRET DosDeleteDir(PCSZ pszDir);
OS2API APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
// FIL_STANDARD fills a FILESTATUS3; FIL_QUERYFULLNAME writes the full OS/2 path.
OS2API APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
// FIL_STANDARD sets the attributes (read-only, hidden, system, archived) of a FILESTATUS3.
OS2API APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf,
                             ULONG flOptions);

// *pcFileNames gives how many entries are wanted and receives how many were found; call
// DosFindNext until ERROR_NO_MORE_FILES, then DosFindClose to release the handle.
OS2API APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                           ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel);
OS2API APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
OS2API APIRET DosFindClose(HDIR hDir);

// Drive numbers count from 1 (A:). The directory is written without drive and leading "\".
OS2API APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
// A full path is built from the drive letter 'A' + disknum - 1, ":\" and the directory, e.g. disk
// 3 and "OS2\BOOK" give C:\OS2\BOOK.
OS2API APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
OS2API APIRET DosSetDefaultDisk(ULONG disknum);
OS2API APIRET DosSetCurrentDir(PCSZ pszDir);

// --- Modules and resources -------------------------------------------------------------------
OS2API APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod);
OS2API APIRET DosFreeModule(HMODULE hmod);
// An ordinal of 0 asks for a look-up by pszName; any other ordinal is looked up by number.
OS2API APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
OS2API APIRET DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod);
OS2API APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);
// The module that holds the given code address (how a module finds its own handle).
OS2API APIRET DosQueryModFromEIP(PHMODULE phMod, PULONG pObjNum, ULONG cbName, PCHAR pchName,
                                 PULONG pOffset, uintptr_t address);

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_FONTDIR 6
#define RT_FONT 7
#define RT_ACCELTABLE 8
#define RT_RCDATA 9
#define RT_MESSAGE 10
#define RT_DLGINCLUDE 11

// The resource's length is not part of its data; DosQueryResourceSize gives it, and each
// DosGetResource is matched by a DosFreeResource of the same pointer.
OS2API APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb);
OS2API APIRET DosFreeResource(PVOID pb);
OS2API APIRET DosQueryResourceSize(HMODULE hmod, ULONG idType, ULONG idName, PULONG pulsize);

// --- Date, time, system information ------------------------------------------------------------
struct DATETIME {
  // Unlike FDATE, year holds the full year rather than an offset from 1980, and timezone is
  // signed.
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;
  UCHAR weekday;
};

OS2API APIRET DosGetDateTime(DATETIME* pdt);

// Each index fills one ULONG, so asking DosQuerySysInfo for QSV_VERSION_MAJOR through
// QSV_VERSION_REVISION needs a cbBuf of 12 bytes.
#define QSV_MAX_PATH_LENGTH 1
#define QSV_VERSION_MAJOR 11
#define QSV_VERSION_MINOR 12
#define QSV_VERSION_REVISION 13

OS2API APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

// --- Processes ---------------------------------------------------------------------------------
OS2API APIRET DosEnterCritSec(void);
OS2API APIRET DosExitCritSec(void);
OS2API APIRET DosBeep(ULONG freq, ULONG dur);
OS2API APIRET DosSleep(ULONG msec);
