// Camera failures shown with the library's error code.
#include "camera/CameraAccess.h"
#include "framework/StringTable.h"
#include "support/GTestRecorder.h"
#include "resources/CameraStringIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CamShowError, TextEmptyLineThenLabelAndCode)
{
    fw::testing::GTestMessageRecorder boxes;
    // The message is the text, an empty line, then the label and the code after " = ". It shows as
    // an error box with an OK button.
    boxes.expect("Cannot open camera\n\nZETRA error code = 3010", fw::MsgIcon::Error,
                 fw::MsgButtons::Ok);
    CamShowError(3010, "Cannot open camera");
}

TEST(CamShowError, CodesOfTheCallersAndNegativeCodes)
{
    fw::testing::GTestMessageRecorder boxes;
    // Codes are printed as plain signed integers: the caller constants show as 125 and 1, and -7
    // keeps its sign.
    boxes.expect("TIMEOUT: data collection took too long\n\nZETRA error code = 125",
                 fw::MsgIcon::Error)
        .expect("x\n\nZETRA error code = 1", fw::MsgIcon::Error)
        .expect("y\n\nZETRA error code = -7", fw::MsgIcon::Error);
    CamShowError(kCamErrorTimeout, "TIMEOUT: data collection took too long");
    CamShowError(kCamErrorPixelCount, "x");
    CamShowError(-7, "y");
}

TEST(CamShowError, LabelComesFromTheStringTable)
{
    EXPECT_EQ(fw::loadString(res::IDS_ZETRA_ERROR_CODE), "ZETRA error code");
}

TEST(CamShowError, LongTextIsCutTo511Characters)
{
    fw::testing::GTestMessageRecorder boxes;
    // Cut to 511 characters, the 600-character text fills the whole message, so neither the empty
    // line nor the label and code appear.
    boxes.expect(std::string(511, 'a'), fw::MsgIcon::Error);
    const std::string text(600, 'a');
    CamShowError(42, text.c_str());
}

}  // namespace
