// Resource and control ids shared by the plug-in window's code and its resource script.
#pragma once

// Bitmaps 4000 to 4007: the empty panel, then the name growing letter by letter.
#define ID_LOGO_FIRST 4000
#define ID_LOGO_WHOLE_NAME 4007
#define ID_LOGO_MENU 4000
#define ID_SETTINGS 100
#define ID_ABOUT 101
