// Template, control and string ids of the settings dialog, its pages and the scan window,
// shared by their code and their resource script.
#pragma once

#define ID_SETTINGS_DIALOG 2000
#define ID_PLUGINS_PAGE 2001
#define ID_INFO_PAGE 2002
#define ID_ABOUT_PAGE 2099
#define ID_SCAN_WINDOW 2100
#define ID_PLUGIN_SETTINGS_DIALOG 4000

#define IDS_PLUGINS_TAB 3000
#define IDS_INFO_TAB 3001
#define IDS_ABOUT_TAB 3002

// Settings dialog
#define ID_NOTEBOOK 100

// Plug-ins page
#define ID_PLUGIN_LIST 100
#define ID_PLUGIN_UP 101
#define ID_PLUGIN_DOWN 102
#define ID_PLUGIN_DELETE 103
#define ID_PLUGIN_ENABLED 104
#define ID_USE_PLUGINS 105
#define ID_ASK 106
#define ID_PLUGIN_SCAN 107

// Info page
#define ID_INFO_VERSION 100
#define ID_INFO_TYPES 101
#define ID_INFO_TYPE_NAME 102
#define ID_INFO_TYPE_EXTENTS 103
#define ID_INFO_DESCRIPTION 104
#define ID_INFO_NAME 105
#define ID_INFO_COMPANY 106
#define ID_INFO_FILE_VERSION 107
#define ID_INFO_INTERNAL_NAME 108
#define ID_INFO_COPYRIGHT 109
#define ID_INFO_FILENAME 110
#define ID_INFO_FILE 111
#define ID_INFO_EDIT 120

// Scan window
#define ID_SCAN_SOURCE_LABEL 100
#define ID_SCAN_SOURCE 101
#define ID_SCAN_OUTPUT 102
#define ID_SCAN_START 103
