// Ids of the MIME type editor's dialog template and its controls.
#pragma once

#define ID_MIME_EDITOR 2101
#define ID_MIME_SELECT 100
#define ID_MIME_DELETE 101
#define ID_MIME_ADD 102
#define ID_MIME_UP 103
#define ID_MIME_DOWN 104
#define ID_MIME_TYPE 105
#define ID_MIME_NAME 106
#define ID_MIME_EXTENTS 107
