// Everything the system takes from the operating system.
#pragma once

#include "doscalls.h"
#include "os2def.h"
#include "pmgpi.h"
#include "pmshl.h"
#include "pmwin.h"
