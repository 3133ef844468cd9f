// Everything the system takes from the operating system.
#pragma once

#include "platform/os2/doscalls.h"
#include "platform/os2/os2def.h"
#include "platform/os2/pmgpi.h"
#include "platform/os2/pmshl.h"
#include "platform/os2/pmwin.h"
