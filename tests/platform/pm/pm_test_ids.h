// Ids of the PM test program's resources, shared by its script and its tests.
#pragma once

#define ID_THREE_BY_TWO 10
#define ID_SAMPLE_DIALOG 100
#define ID_SAMPLE_MENU 200
#define ID_NAME 101
#define ID_ENABLED 102
#define ID_CHOICES 103
#define ID_KINDS 104
#define ID_LOG 105
#define ID_LABEL 106
#define ID_BOOK 107
#define ID_SETTINGS 300
#define ID_ABOUT 301
#define ID_SAMPLE_ACCELERATORS 400
#define ID_NEXT 401
#define ID_PREVIOUS 402
#define ID_CLOSE 403
#define ID_SAVE 404
#define ID_QUEUE_HELP 405
#define ID_QUEUE_ACCELERATORS 410
