#pragma once
// The Preferences page of the camera property sheet: its control ids and its template.
#include "framework/DialogTemplate.h"

namespace res {

enum PreferencesControl : int {
    IDC_PREF_ZOOM_LABEL = 1260,
    IDC_PREF_ZOOM = 1261,            // drop-down: 25 % to 200 %
    IDC_PREF_SHARPEN = 1262,
    IDC_PREF_SCALING = 1263,
    IDC_PREF_AUTO_WHITE = 1264,
    IDC_PREF_AUTO_BLACK = 1265,
    IDC_PREF_REUSE = 1266,
    IDC_PREF_SAVE_ON_CLOSE = 1267,
    IDC_PREF_CIRCULAR = 1268,        // shown for the Focus half only
    IDC_PREF_CHANNELS = 1269,        // group box
    IDC_PREF_RED = 1270,
    IDC_PREF_GREEN = 1271,
    IDC_PREF_BLUE = 1272,
    IDC_PREF_ORIENTATION = 1273,     // group box
    IDC_PREF_ROT0 = 1274,
    IDC_PREF_ROT90 = 1275,
    IDC_PREF_ROT180 = 1276,
    IDC_PREF_ROT270 = 1277,
    IDC_PREF_MIRROR_X = 1278,
    IDC_PREF_MIRROR_Y = 1279,
};

const fw::DialogTemplate& preferencesTemplate();

}  // namespace res
