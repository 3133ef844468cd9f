// Resource ids shared by the test module's resource script and the tests.
#pragma once

#define ID_GREETING 2
#define ID_PAYLOAD 0x30
