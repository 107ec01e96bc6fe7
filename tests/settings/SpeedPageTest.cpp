// The Speed/Gain page with a camera of two readout ports: the lists and texts built from the
// camera record, the selections kept within the lists, what Apply stores, and the speed and gain
// the next Acquire programs.
#include "PageTestSupport.h"

#include "resources/templates/SpeedTemplate.h"

using namespace res;
using namespace sheettest;
using namespace pagetest;

namespace {

class SpeedPageTest : public PageFixture {
protected:
    void setHalf(int port, int speed, int gain)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        for (int i = 0; i < 2; ++i) {
            e.readoutPort[i] = port;
            e.speedIndex[i] = speed;
            e.gainIndex[i] = gain;
        }
    }
    std::vector<std::string> items(int id) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < speedPage().listCount(id); ++i)
            texts.push_back(speedPage().listItemText(id, i));
        return texts;
    }
    using Texts = std::vector<std::string>;
};

}  // namespace

TEST_F(SpeedPageTest, ListsAndTextsOfACameraWithTwoPorts)
{
    setHalf(0, 0, 2);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CPropSpeed& s = speedPage();
    EXPECT_EQ(items(IDC_SPEED_PORT), (Texts{"1", "2"}));
    EXPECT_EQ(items(IDC_SPEED_SPEED), (Texts{"20000", "10000", "1000"})) << "50, 100, 1000 ns";
    EXPECT_EQ(s.listIndex(IDC_SPEED_PORT), 0);
    EXPECT_EQ(s.listIndex(IDC_SPEED_SPEED), 0);
    EXPECT_EQ(items(IDC_SPEED_GAIN), (Texts{"1", "2", "4"}));
    EXPECT_EQ(s.itemText(IDC_SPEED_GAIN), "2");
    EXPECT_EQ(s.itemText(IDC_SPEED_BITS), "16");
    EXPECT_EQ(s.itemText(IDC_SPEED_VALID_GAINS), "1,2,4");
    sheet().enableButton(CCamPropSht::IdApply, false);   // whatever the show's loading did

    // The second speed takes gains 2 and 3 only: the gain is kept, the texts follow.
    sheet().setActivePage(CCamPropSht::PageSpeed);
    choose(s, IDC_SPEED_SPEED, 1);
    EXPECT_EQ(items(IDC_SPEED_GAIN), (Texts{"2", "3"}));
    EXPECT_EQ(s.itemText(IDC_SPEED_GAIN), "2");
    EXPECT_EQ(s.itemText(IDC_SPEED_VALID_GAINS), "2,3") << "only the gains the camera accepts";
    EXPECT_EQ(s.itemText(IDC_SPEED_BITS), "14");
    EXPECT_TRUE(applyEnabled());

    // The second port lists its own speeds.
    choose(s, IDC_SPEED_PORT, 1);
    EXPECT_EQ(items(IDC_SPEED_SPEED), (Texts{"500", "250"}));
    EXPECT_EQ(items(IDC_SPEED_GAIN), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(s.itemText(IDC_SPEED_VALID_GAINS), "1,2,3,4");

    // A camera switch fills the lists from the new camera's record.
    switchTo(OddCamera);
    EXPECT_EQ(items(IDC_SPEED_PORT), (Texts{"1"}));
    EXPECT_EQ(items(IDC_SPEED_SPEED), (Texts{"10000"}));
    EXPECT_EQ(s.listIndex(IDC_SPEED_PORT), 0);
    EXPECT_EQ(s.listIndex(IDC_SPEED_SPEED), 0);
    EXPECT_EQ(items(IDC_SPEED_GAIN), (Texts{"1"}));
    EXPECT_EQ(s.itemText(IDC_SPEED_GAIN), "1");
}

TEST_F(SpeedPageTest, APortChangeStartsFromTheCamerasSpeedAndGainOnThatPort)
{
    setHalf(0, 2, 1);
    app()->m_camera.speedIndex[1] = 1;
    app()->m_camera.gainIndex[1] = 3;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CPropSpeed& s = speedPage();
    EXPECT_EQ(s.itemText(IDC_SPEED_SPEED), "1000");
    EXPECT_EQ(s.itemText(IDC_SPEED_BITS), "12");
    sheet().setActivePage(CCamPropSht::PageSpeed);
    choose(s, IDC_SPEED_PORT, 1);
    EXPECT_EQ(s.listIndex(IDC_SPEED_SPEED), 1);
    EXPECT_EQ(s.itemText(IDC_SPEED_SPEED), "250");
    EXPECT_EQ(s.itemText(IDC_SPEED_GAIN), "3");
    EXPECT_EQ(s.itemText(IDC_SPEED_VALID_GAINS), "1,3");
    EXPECT_EQ(s.itemText(IDC_SPEED_BITS), "15");

    // A speed that does not offer the page's gain selects the first one; Apply stores what the
    // list shows, while the page still wants its own gain.
    choose(s, IDC_SPEED_GAIN, 1);   // 3
    choose(s, IDC_SPEED_SPEED, 0);  // gains 1 to 4: 3 stays
    EXPECT_EQ(s.itemText(IDC_SPEED_GAIN), "3");
    choose(s, IDC_SPEED_PORT, 0);   // the camera's speed 0 and gain 1 on port 0
    choose(s, IDC_SPEED_GAIN, 2);   // 4
    choose(s, IDC_SPEED_SPEED, 2);  // gains 1 and 2
    EXPECT_EQ(s.itemText(IDC_SPEED_GAIN), "1");
    EXPECT_EQ(s.m_nGain, 4);
    pressApply();
    const ExperimentRecord& e = app()->m_activeExperiment;
    EXPECT_EQ(e.readoutPort[0], 0);
    EXPECT_EQ(e.speedIndex[0], 2);
    EXPECT_EQ(e.gainIndex[0], 1);
}

TEST_F(SpeedPageTest, RecordValuesOutsideTheListsAreBroughtIn)
{
    // A bit depth of 0 shows 12, a pixel time of 0 shows no rate.
    app()->m_camera.ports[0].speeds[1].bitDepth = 0;
    app()->m_camera.ports[1].speeds[0].bitDepth = 0;
    app()->m_camera.ports[0].speeds[2].pixelTime = 0;
    app()->m_camera.speedIndex[1] = 0;
    setHalf(0, 1, 2);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CPropSpeed& s = speedPage();
    EXPECT_EQ(s.itemText(IDC_SPEED_BITS), "12") << "after a show";
    EXPECT_EQ(s.listItemText(IDC_SPEED_SPEED, 2), "");
    sheet().setActivePage(CCamPropSht::PageSpeed);
    choose(s, IDC_SPEED_PORT, 1);
    EXPECT_EQ(s.itemText(IDC_SPEED_BITS), "12") << "after a port change";
    choose(s, IDC_SPEED_PORT, 0);
    choose(s, IDC_SPEED_SPEED, 1);
    EXPECT_EQ(s.itemText(IDC_SPEED_BITS), "12") << "after a speed change";

    // Port 7, speed 9 and gain 20 are no list's: the camera's current port and its speed are
    // selected, with the speed's first gain, and Apply stores those.
    setHalf(7, 9, 20);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    EXPECT_EQ(s.listIndex(IDC_SPEED_PORT), app()->m_camera.currentPort);
    EXPECT_EQ(s.listIndex(IDC_SPEED_SPEED), app()->m_camera.speedIndex[app()->m_camera.currentPort]);
    EXPECT_EQ(s.listIndex(IDC_SPEED_GAIN), 0);
    EnableApply();
    pressApply();
    const ExperimentRecord& e = app()->m_activeExperiment;
    EXPECT_EQ(e.readoutPort[0], app()->m_camera.currentPort);
    EXPECT_GE(e.speedIndex[0], 0);
    EXPECT_LT(e.speedIndex[0], 3);
    EXPECT_GE(e.gainIndex[0], 1);
}

TEST_F(SpeedPageTest, WithoutACameraTheListsAreEmptyAndApplyKeepsTheHalfs)
{
    setHalf(1, 1, 3);
    app()->m_bCameraOpen = 0;
    ASSERT_TRUE(runCommand(cmd::Exposure));
    CPropSpeed& s = speedPage();
    EXPECT_EQ(s.listCount(IDC_SPEED_PORT), 0);
    EXPECT_EQ(s.listCount(IDC_SPEED_SPEED), 0);
    EXPECT_EQ(s.listCount(IDC_SPEED_GAIN), 0);
    EXPECT_EQ(s.itemText(IDC_SPEED_BITS), "12");
    EnableApply();
    pressApply();
    const ExperimentRecord& e = app()->m_activeExperiment;
    EXPECT_EQ(e.readoutPort[0], 1);
    EXPECT_EQ(e.speedIndex[0], 1);
    EXPECT_EQ(e.gainIndex[0], 3);
    app()->m_bCameraOpen = 1;
}

TEST_F(SpeedPageTest, ApplyStoresPortSpeedAndGainOnlyAndAcquireProgramsThem)
{
    setHalf(0, 0, 1);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    baselineApply();
    CPropSpeed& s = speedPage();
    sheet().setActivePage(CCamPropSht::PageSpeed);
    choose(s, IDC_SPEED_PORT, 1);
    choose(s, IDC_SPEED_SPEED, 1);   // 4000 ns, gains 1 and 3
    choose(s, IDC_SPEED_GAIN, 1);    // 3
    pressApply();
    std::string expected = recordBefore;
    put<int32_t>(expected, 432, 1);   // readout port
    put<int32_t>(expected, 440, 1);   // speed index
    put<int32_t>(expected, 448, 3);   // gain
    const std::string after = bytesOf(app()->m_activeExperiment);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(uint8_t(after[i]), uint8_t(expected[i])) << "byte " << i;
    EXPECT_EQ(cameraBytes(app()->m_camera), cameraBefore) << "the page never touches the camera";

    // The next Acquire programs the port, the speed and the gain, then reads at that speed.
    const size_t from = sim().callLog().size();
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    const auto ports = callsSince(from, "SetParam");
    ASSERT_FALSE(ports.empty());
    EXPECT_EQ(ports.front().args[1], ParamReadoutPort);
    EXPECT_EQ(ports.front().args[2], 1);
    const auto speeds = callsSince(from, "SetSpeedIndex");
    ASSERT_EQ(speeds.size(), 1u);
    EXPECT_EQ(speeds[0].args[1], 1);
    const auto gains = callsSince(from, "SetGainIndex");
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(gains[0].args[1], 3);
    EXPECT_EQ(app()->m_camera.currentPort, 1);
    EXPECT_EQ(app()->m_camera.speedIndex[1], 1);
    EXPECT_EQ(app()->m_camera.gainIndex[1], 3);
    EXPECT_FALSE(callsSince(from, "SetupSequence").empty());
}
