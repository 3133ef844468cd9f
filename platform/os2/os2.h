// Everything the system takes from the operating system.
#pragma once

#include "doscalls.h"
#include "os2def.h"
#include "pmshl.h"
#include "pmgpi.h"
#include "pmwin.h"
