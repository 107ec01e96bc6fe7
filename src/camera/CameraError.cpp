// Reporting camera failures with the library's error code.
#include "camera/CameraAccess.h"

#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "resources/CameraStringIds.h"

#include <cstdio>

void CamShowError(int16_t code, const char* text)
{
    const std::string& label = fw::loadString(res::IDS_ZETRA_ERROR_CODE);
    char message[512];
    // A null text prints as an empty first line; snprintf cuts a message longer than 511 bytes
    // instead of writing past the buffer.
    std::snprintf(message, sizeof message, "%s\n\n%s = %d", text ? text : "", label.c_str(),
                  int(code));
    fw::messageBox(message, fw::MsgIcon::Error, fw::MsgButtons::Ok);
}
