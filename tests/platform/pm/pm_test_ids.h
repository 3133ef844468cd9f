// Ids of the PM test program's resources, shared by its script and its tests.
#pragma once

#define ID_THREE_BY_TWO 10
