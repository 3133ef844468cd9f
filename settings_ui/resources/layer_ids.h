// Ids of the window layer's own resources: the accelerator table of its window list, file
// editor and search facilities, and the commands its keys give.
#pragma once

#define ID_LAYER_ACCELERATORS 3841
#define ID_LAYER_SAVE 3860             // F2
#define ID_LAYER_FIND 3861             // F3
#define ID_LAYER_FIND_NEXT 3862        // F4
#define ID_LAYER_TILE 3863             // Shift+F4
#define ID_LAYER_CASCADE 3864          // Shift+F5
#define ID_LAYER_CLOSE_WINDOW 3865     // Ctrl+F4
#define ID_LAYER_RESTORE_WINDOW 3866   // Ctrl+F5
#define ID_LAYER_NEXT_WINDOW 3867      // Ctrl+F6
#define ID_LAYER_MOVE_WINDOW 3868      // Ctrl+F7
#define ID_LAYER_SIZE_WINDOW 3869      // Ctrl+F8
#define ID_LAYER_MINIMIZE_WINDOW 3870  // Ctrl+F9
#define ID_LAYER_MAXIMIZE_WINDOW 3871  // Ctrl+F10
#define ID_LAYER_WINDOW_LIST 3872      // Ctrl+F11
