// Ids of the system's own texts in the string table.
#pragma once

enum StringId : unsigned {
  IDS_PRODUCT_NAME = 102,          // "Vorlund"
  IDS_MENU_FOLDER = 105,           // "Halvex"
  IDS_STATS_URL = 106,             // statistics page (nothing loads it)
  IDS_WINDOW_TITLE = 107,          // "Vorlund登录器"
  IDS_UNINSTALL_NAME = 109,        // "卸载-Vorlund"
  IDS_LOGIN_URL = 114,
  IDS_CACHE_CLEANING = 116,        // "缓存清理中，请稍后……"
  IDS_DATA_FOLDER_INNER = 117,     // "telvo_0"
  IDS_UPDATE_DOWNLOAD_NAME = 118,  // "\ktrwmtmp.exe"
  IDS_UPDATER_SUB_PATH = 119,      // "\telvo_0\"
  IDS_UNINSTALL_COPY = 120,        // "\cache\ktrwmtmpu.exe"
  IDS_DATA_FOLDER_OUTER = 124,     // "telvo_0"
  IDS_PUBLISHER = 125,             // "Halvex"
  IDS_VERSION_SERVICE = 191,
  IDS_VERSION_QUERY = 192,         // "getClientVersion.php?p=telvo_0&g=rwm&v="
  IDS_SETTINGS_FILE = 197,         // "res//systemset.ini"
};
