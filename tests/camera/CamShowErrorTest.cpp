// Camera failures shown with the library's error code.
#include "camera/CameraAccess.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "resources/CameraStringIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every box it is asked to show and answers OK.
class RecordingMessages : public fw::MessageService {
public:
    RecordingMessages() { fw::setMessageService(this); }
    ~RecordingMessages() override { fw::setMessageService(nullptr); }
    fw::MsgAnswer show(const fw::MessageRequest& request) override
    {
        requests.push_back(request);
        return fw::MsgAnswer::Ok;
    }
    std::vector<fw::MessageRequest> requests;
};

TEST(CamShowError, TextEmptyLineThenLabelAndCode)
{
    RecordingMessages boxes;
    CamShowError(3010, "Cannot open camera");
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "Cannot open camera\n\nZETRA error code = 3010");
    EXPECT_EQ(boxes.requests[0].icon, fw::MsgIcon::Error);
    EXPECT_EQ(boxes.requests[0].buttons, fw::MsgButtons::Ok);
}

TEST(CamShowError, CodesOfTheCallersAndNegativeCodes)
{
    RecordingMessages boxes;
    CamShowError(125, "TIMEOUT: data collection took too long");
    CamShowError(1, "x");
    CamShowError(-7, "y");
    ASSERT_EQ(boxes.requests.size(), 3u);
    EXPECT_EQ(boxes.requests[0].text,
              "TIMEOUT: data collection took too long\n\nZETRA error code = 125");
    EXPECT_EQ(boxes.requests[1].text, "x\n\nZETRA error code = 1");
    EXPECT_EQ(boxes.requests[2].text, "y\n\nZETRA error code = -7");
}

TEST(CamShowError, LabelComesFromTheStringTable)
{
    EXPECT_EQ(fw::loadString(res::IDS_ZETRA_ERROR_CODE), "ZETRA error code");
}

TEST(CamShowError, LongTextIsCutTo511Characters)
{
    RecordingMessages boxes;
    const std::string text(600, 'a');
    CamShowError(42, text.c_str());
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, std::string(511, 'a'));
}

}  // namespace
