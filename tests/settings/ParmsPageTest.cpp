// The CCD Parameters page: the range text and the set-point limit rule on a -50 to 25 range,
// the temperature shown, what enables Apply and what Apply stores.
#include "PageTestSupport.h"
#include "support/RunStateTestAccess.h"

#include "framework/TabRows.h"
#include "resources/templates/ParmsTemplate.h"

using namespace res;
using namespace sheettest;
using namespace pagetest;

namespace {

class ParmsPageTest : public PageFixture {
protected:
    void setHalf(double setpoint, int clearCount, int clearing, int clocking, int adcOffset)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        for (int i = 0; i < 2; ++i) {
            e.setPoint[i] = setpoint;
            e.clearCount[i] = clearCount;
            e.clearingMode[i] = clearing;
            e.clockingMode[i] = clocking;
            e.adcOffset[i] = adcOffset;
        }
    }
    void showParms()
    {
        ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
        sheet().setActivePage(CCamPropSht::PageParms);
    }
};

}  // namespace

TEST_F(ParmsPageTest, RangeTextAndTheHalfsValues)
{
    setHalf(-12.5, 4, 3, 2, 321);
    showParms();
    CPropParms& p = parmsPage();
    EXPECT_EQ(p.itemText(IDC_PARMS_RANGE), "-50.00...25.00");
    EXPECT_EQ(p.itemText(IDC_PARMS_SETPOINT), "-12.5");
    EXPECT_EQ(p.itemText(IDC_PARMS_CLEAR_COUNT), "4");
    EXPECT_EQ(p.itemText(IDC_PARMS_CLEARING), "Post-sequence");
    EXPECT_EQ(p.itemText(IDC_PARMS_CLOCKING), "MPP");
    EXPECT_EQ(p.itemText(IDC_PARMS_ADC_OFFSET), "321");
    EXPECT_TRUE(isReadOnly(p, IDC_PARMS_ADC_OFFSET));
    EXPECT_TRUE(isReadOnly(p, IDC_PARMS_TEMPERATURE));
    EXPECT_TRUE(isReadOnly(p, IDC_PARMS_RANGE));
    EXPECT_EQ(p.itemText(IDC_PARMS_TEMPERATURE), "-20") << "the chip sits at its set point";
    // The starting values are the camera's.
    EXPECT_EQ(p.m_dStartSetpoint, -20.0);
    EXPECT_EQ(p.m_nStartClearCount, 3);
    EXPECT_EQ(p.m_nStartClearingMode, 2);
    EXPECT_EQ(p.m_nStartClockingMode, 1);
    EXPECT_EQ(p.m_nStartAdcOffset, 150);
    EXPECT_TRUE(applyEnabled()) << "the half's values replaced the camera's in the boxes";

    // The next camera's range comes with the switch.
    switchTo(OddCamera);
    EXPECT_EQ(p.itemText(IDC_PARMS_RANGE), "-30.00...10.00");
}

TEST_F(ParmsPageTest, TheSetPointLimitRuleOnAMinus50To25Range)
{
    setHalf(-20, 3, 2, 1, 150);
    showParms();
    CPropParms& p = parmsPage();
    struct Case {
        const char* typed;
        const char* shown;
        double stored;
    };
    for (const Case& c : {Case{"-60", "-50", -50.0}, {"30", "25", 25.0}, {"-50", "-50", -50.0},
                          {"25", "25", 25.0}, {"-25.75", "-25.75", -25.75}}) {
        SCOPED_TRACE(c.typed);
        pressApply();   // Apply is off again
        EnableApply();
        pressApply();
        ASSERT_FALSE(applyEnabled());
        type(p, IDC_PARMS_SETPOINT, "-20");   // the starting value
        pressApply();
        type(p, IDC_PARMS_SETPOINT, c.typed);
        leave(p, IDC_PARMS_SETPOINT);
        EXPECT_EQ(p.itemText(IDC_PARMS_SETPOINT), c.shown);
        EXPECT_TRUE(applyEnabled());
        pressApply();
        EXPECT_EQ(app()->m_activeExperiment.setPoint[0], c.stored);
    }
}

TEST_F(ParmsPageTest, ASetPointTypedBackToItsStartIsLeftAsTyped)
{
    // The camera stands at -60, outside its own range: that is the starting value.
    app()->m_camera.setpoint = -6000;
    setHalf(-20, 3, 2, 1, 150);
    showParms();
    CPropParms& p = parmsPage();
    ASSERT_EQ(p.m_dStartSetpoint, -60.0);
    type(p, IDC_PARMS_SETPOINT, "-60");
    leave(p, IDC_PARMS_SETPOINT);
    EXPECT_EQ(p.itemText(IDC_PARMS_SETPOINT), "-60");
    // An incomplete number raises no message while typing, and one when the box is left.
    type(p, IDC_PARMS_SETPOINT, "-");
    EXPECT_TRUE(messages().shown().empty());
    messages().expect("Please enter a number.");
    leave(p, IDC_PARMS_SETPOINT);
    EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(ParmsPageTest, TheTemperatureIsShownOnlyWhenItCouldBeRead)
{
    sim().failCall("GetTemperature", 3005);
    showParms();
    CPropParms& p = parmsPage();
    EXPECT_EQ(p.itemText(IDC_PARMS_TEMPERATURE), "") << "never shown as a reading";
    // Typed, then another tab and back while the camera can be read: the temperature of that
    // moment, the typed set point kept.
    sim().clearFaults();
    type(p, IDC_PARMS_SETPOINT, "-7");
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PageShutter);
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PageParms);
    ASSERT_EQ(sheet().activeIndex(), CCamPropSht::PageParms);
    EXPECT_EQ(p.itemText(IDC_PARMS_TEMPERATURE), "-20");
    EXPECT_EQ(p.itemText(IDC_PARMS_SETPOINT), "-7");
    // A failed read on activation leaves what is shown.
    sim().failCall("GetTemperature", 3005);
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PageShutter);
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PageParms);
    EXPECT_EQ(p.itemText(IDC_PARMS_TEMPERATURE), "-20");
    // While a run goes on the camera is not asked.
    sim().clearFaults();
    qvtest::setMode(*app(), ModeFocus);
    const size_t from = sim().callLog().size();
    sheet().RefreshTemperature();
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PageShutter);
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PageParms);
    EXPECT_TRUE(callsSince(from, "GetTemperature").empty());
    qvtest::setMode(*app(), ModeIdle);
}

TEST_F(ParmsPageTest, WhatEnablesApplyAndWhatApplyStores)
{
    setHalf(-20, 3, 2, 1, 150);   // the camera's own settings
    showParms();
    baselineApply();
    CPropParms& p = parmsPage();
    app()->SetSetpointChanged(false);
    // The same values left or chosen again are no change.
    leave(p, IDC_PARMS_CLEAR_COUNT);
    leave(p, IDC_PARMS_SETPOINT);
    choose(p, IDC_PARMS_CLEARING, 2);
    choose(p, IDC_PARMS_CLOCKING, 1);
    EXPECT_FALSE(applyEnabled());
    choose(p, IDC_PARMS_CLEARING, 5);
    EXPECT_TRUE(applyEnabled());
    choose(p, IDC_PARMS_CLEARING, 2);
    EXPECT_TRUE(applyEnabled()) << "choosing the starting mode again leaves it enabled";
    pressApply();
    EXPECT_EQ(app()->SetpointChanged(), 0) << "the set point did not change";

    type(p, IDC_PARMS_CLEAR_COUNT, "9");
    choose(p, IDC_PARMS_CLEARING, 4);
    choose(p, IDC_PARMS_CLOCKING, 7);
    type(p, IDC_PARMS_SETPOINT, "-35.5");
    leave(p, IDC_PARMS_SETPOINT);
    pressApply();
    std::string expected = recordBefore;
    put<int32_t>(expected, 284, 9);       // clear count
    put<int32_t>(expected, 292, 4);       // clearing mode
    put<int32_t>(expected, 300, 7);       // clocking mode
    put<double>(expected, 320, -35.5);    // set point
    const std::string after = bytesOf(app()->m_activeExperiment);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(uint8_t(after[i]), uint8_t(expected[i])) << "byte " << i;
    EXPECT_EQ(cameraBytes(app()->m_camera), cameraBefore);
    EXPECT_EQ(app()->SetpointChanged(), 1);
    // The applied values are the new starting values.
    EXPECT_EQ(p.m_dStartSetpoint, -35.5);
    EXPECT_EQ(p.m_nStartClearCount, 9);
    EXPECT_EQ(p.m_nStartClearingMode, 4);
    EXPECT_EQ(p.m_nStartClockingMode, 7);
    leave(p, IDC_PARMS_CLEAR_COUNT);
    EXPECT_FALSE(applyEnabled());

    // The next Acquire programs what was stored.
    const size_t from = sim().callLog().size();
    ASSERT_NE(acquire(), nullptr);
    const auto setpoints = callsSince(from, "SetSetpoint");
    ASSERT_EQ(setpoints.size(), 1u);
    EXPECT_EQ(setpoints[0].args.at(1), -3550);
    const auto counts = callsSince(from, "SetClearCount");
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].args.at(1), 9);
}

TEST_F(ParmsPageTest, AClearCountBeyond16BitsIsRefusedNotCut)
{
    setHalf(-20, 70000, 2, 1, 150);
    showParms();
    CPropParms& p = parmsPage();
    EXPECT_EQ(p.itemText(IDC_PARMS_CLEAR_COUNT), "65535") << "a stored count brought in";
    EnableApply();
    pressApply();
    EXPECT_EQ(app()->m_activeExperiment.clearCount[0], 65535);
    type(p, IDC_PARMS_CLEAR_COUNT, "70000");
    const std::string before = bytesOf(app()->m_activeExperiment);
    messages().expect("Please enter an integer between 0 and 65535.");
    pressApply();
    EXPECT_EQ(messages().pending(), 0u);
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), before);
    EXPECT_EQ(window()->focusWidget(), p.control(IDC_PARMS_CLEAR_COUNT));
}
