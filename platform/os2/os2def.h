// Base types, handles and error codes of the OS/2 services this system uses.
#pragma once

#include <cstddef>
#include <cstdint>

// How the platform's libraries export: the OS/2 calls with C linkage, and the stand-in's own
// C++ extensions for the system's programs, tests and benchmarks.
#define OS2API extern "C" __attribute__((visibility("default")))
#define OS2EXT __attribute__((visibility("default")))

typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint32_t BOOL;
typedef uint32_t APIRET;

typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCHAR;
typedef void* PVOID;
typedef PVOID* PPVOID;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef UCHAR* PBYTE;

#define TRUE 1
#define FALSE 0

// A procedure address as handed out by DosQueryProcAddr.
typedef void (*PFN)();

// Handles are small numbers issued by the platform, as on OS/2.
typedef ULONG LHANDLE;
typedef LHANDLE HMODULE;
typedef LHANDLE HFILE;
typedef LHANDLE HDIR;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HINI;
typedef HMODULE* PHMODULE;
typedef HFILE* PHFILE;
typedef HDIR* PHDIR;

#define NULLHANDLE ((LHANDLE)0)

// Maximum length of a full path including its terminating NUL.
#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_ACCESS 12
#define ERROR_INVALID_DATA 13
#define ERROR_INVALID_DRIVE 15
#define ERROR_CURRENT_DIRECTORY 16
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_SHARING_VIOLATION 32
#define ERROR_HANDLE_EOF 38
#define ERROR_FILE_EXISTS 80
#define ERROR_CANNOT_MAKE 82
#define ERROR_INVALID_PARAMETER 87
#define ERROR_OPEN_FAILED 110
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_PROTECTION_VIOLATION 115
#define ERROR_INVALID_NAME 123
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_INVALID_ORDINAL 182
#define ERROR_ALREADY_EXISTS 183
#define ERROR_INVALID_MODULETYPE 190
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_INIT_ROUTINE_FAILED 295
#define ERROR_TIMEOUT 640
#define ERROR_RESOURCE_NOT_FOUND 3006
