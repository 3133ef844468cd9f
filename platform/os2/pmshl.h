// Profile services: the user and the system profile.
#pragma once

#include "platform/os2/os2def.h"

// The combined user and system profile; keys are looked up in the user profile first.
#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)0xFFFFFFFF)
#define HINI_SYSTEMPROFILE ((HINI)0xFFFFFFFE)

OS2API LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);
// Copies the value (or the default) with its NUL into pBuffer; returns the bytes copied,
// the NUL included, 0 when there is neither.
OS2API ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                   PVOID pBuffer, ULONG cchBufferMax);
