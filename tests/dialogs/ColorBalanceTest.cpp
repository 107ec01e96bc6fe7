// Color Balance end to end with a simulated colour camera: the sliders re-render the active
// image, Cancel restores exactly, the ratios survive a restart, and Ctrl+B toggles by what the
// user sees.
#include "ImageDialogFixture.h"

#include "dialogs/ColorBalanceDlg.h"
#include "dialogs/ScalingDlg.h"
#include "framework/Dialog.h"
#include "framework/Profile.h"
#include "framework/Pump.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using dlgtest::bitmapMeans;
using dlgtest::Means;

constexpr const char* kSection = "QV IMAGE PARAMETERS";

class ColorBalanceTest : public dlgtest::ImageDialogFixture {
protected:
    bool colourCamera() const override { return true; }
    // Green brightest: the red and blue white levels follow green's through the ratios.
    const char* scene() const override { return "flat 1500 3000 800"; }

    CColorBalanceDlg& dlg() { return *mainFrame()->m_pColorBalanceDlg; }
    QSlider* slider(int id) { return dlg().window()->controlAs<QSlider>(id); }
    // A move as the user makes it (the slider reports it).
    void move(int id, int position) { slider(id)->setValue(position); }
    void press(int id) { dlg().window()->controlAs<QPushButton>(id)->click(); }
    void ctrlB()
    {
        ASSERT_TRUE(runCommand(cmd::ColorBalance));
        fw::runPendingDestruction();
    }
};

}  // namespace

TEST_F(ColorBalanceTest, SlidersRenderTheActiveImageAndCancelRestoresExactly)
{
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->m_bColor);
    CVantorApp& a = *app();
    const double rg = a.m_dRedGreenRatio, bg = a.m_dBlueGreenRatio, br = a.m_dBlueRedRatio;
    const auto original = view->m_pDisplayBits;
    const Means before = bitmapMeans(*view);

    ctrlB();
    ASSERT_TRUE(dlg().hasWindow());
    ASSERT_TRUE(dlg().isVisible());
    EXPECT_EQ(dlg().window()->windowTitle().toStdString(), "Color Balance");
    // Positions from the profile's ratios 0.830 and 0.427.
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdRedSlider), 415);
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdGreenSlider), 500);
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdBlueSlider), 213);
    EXPECT_EQ(slider(CColorBalanceDlg::IdRedSlider)->maximum(), 1000);
    EXPECT_EQ(slider(CColorBalanceDlg::IdRedSlider)->pageStep(), 100);

    // Red up: a higher red white level, so less red; green stays.
    move(CColorBalanceDlg::IdRedSlider, 600);
    EXPECT_DOUBLE_EQ(a.m_dRedGreenRatio, 600.0 / 500.0);
    EXPECT_DOUBLE_EQ(a.m_dBlueRedRatio, 213.0 / 600.0);
    const Means redUp = bitmapMeans(*view);
    EXPECT_LT(redUp.red, before.red - 5) << before.red << " -> " << redUp.red;
    EXPECT_NEAR(redUp.green, before.green, 0.5);
    EXPECT_NEAR(redUp.blue, before.blue, 0.5);

    // Blue down: a lower blue white level, so more blue.
    move(CColorBalanceDlg::IdBlueSlider, 150);
    EXPECT_DOUBLE_EQ(a.m_dBlueGreenRatio, 150.0 / 500.0);
    const Means blueDown = bitmapMeans(*view);
    EXPECT_GT(blueDown.blue, redUp.blue + 5) << redUp.blue << " -> " << blueDown.blue;
    EXPECT_NEAR(blueDown.red, redUp.red, 0.5);

    // Green to 0 counts as 1: nothing infinite reaches the levels.
    move(CColorBalanceDlg::IdGreenSlider, 0);
    EXPECT_DOUBLE_EQ(a.m_dRedGreenRatio, 600.0);
    EXPECT_DOUBLE_EQ(a.m_dBlueGreenRatio, 150.0);

    // Cancel: the three ratios and the picture exactly as they were; the window only hides.
    press(fw::IdCancel);
    EXPECT_EQ(a.m_dRedGreenRatio, rg);
    EXPECT_EQ(a.m_dBlueGreenRatio, bg);
    EXPECT_EQ(a.m_dBlueRedRatio, br);
    EXPECT_EQ(view->m_pDisplayBits, original);
    EXPECT_TRUE(dlg().hasWindow());
    EXPECT_FALSE(dlg().isVisible());
}

TEST_F(ColorBalanceTest, OkKeepsTheRatiosAndCtrlBTogglesByWhatTheUserSees)
{
    ASSERT_NE(acquire(), nullptr);
    CVantorApp& a = *app();

    ctrlB();                                   // made and shown
    ASSERT_TRUE(dlg().isVisible());
    move(CColorBalanceDlg::IdGreenSlider, 400);
    EXPECT_DOUBLE_EQ(a.m_dRedGreenRatio, 1.0375);
    EXPECT_DOUBLE_EQ(a.m_dBlueGreenRatio, 0.5325);
    EXPECT_DOUBLE_EQ(a.m_dBlueRedRatio, 213.0 / 415.0);
    press(fw::IdOk);                           // kept, hidden
    EXPECT_DOUBLE_EQ(a.m_dRedGreenRatio, 1.0375);
    ASSERT_TRUE(dlg().hasWindow());
    EXPECT_FALSE(dlg().isVisible());

    ctrlB();                                   // the hidden window is shown again, afresh
    ASSERT_TRUE(dlg().hasWindow());
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdRedSlider), 518);   // 1.0375 x 500
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdGreenSlider), 500);
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdBlueSlider), 266);  // 0.5325 x 500
    EXPECT_DOUBLE_EQ(dlg().m_dSavedRedGreen, 1.0375);

    move(CColorBalanceDlg::IdRedSlider, 700);
    ctrlB();                                   // a shown window goes; the ratios stay
    EXPECT_FALSE(dlg().hasWindow());
    EXPECT_DOUBLE_EQ(a.m_dRedGreenRatio, 700.0 / 500.0);

    ctrlB();                                   // and comes again
    EXPECT_TRUE(dlg().hasWindow());
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdRedSlider), 700);

    // Escape and the close box act as Cancel: back to the ratios of this opening.
    move(CColorBalanceDlg::IdRedSlider, 100);
    dlg().window()->close();
    EXPECT_DOUBLE_EQ(a.m_dRedGreenRatio, 700.0 / 500.0);
    EXPECT_FALSE(dlg().isVisible());
}

TEST_F(ColorBalanceTest, RatiosAreKeptOverARestart)
{
    ASSERT_NE(acquire(), nullptr);
    ctrlB();
    move(CColorBalanceDlg::IdRedSlider, 600);
    move(CColorBalanceDlg::IdGreenSlider, 400);
    move(CColorBalanceDlg::IdBlueSlider, 250);
    press(fw::IdOk);

    // The exit writes the profile; keep it in a folder of our own.
    QTemporaryDir kept;
    setenv("XDG_CONFIG_HOME", kept.path().toLocal8Bit().constData(), 1);
    ASSERT_EQ(shutdown(), 0);
    const std::string old = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", kept.path().toLocal8Bit().constData(), 1);
    qvtest::ProgramOptions o = programOptions();
    for (const char* key : {"RED GREEN RATIO", "BLUE GREEN RATIO", "BLUE RED RATIO"})
        o.profileInts[key] = fw::Profile::getInt(kSection, key, -1);
    if (old.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    EXPECT_EQ(o.profileInts["RED GREEN RATIO"], 1500);
    EXPECT_EQ(o.profileInts["BLUE GREEN RATIO"], 625);
    EXPECT_EQ(o.profileInts["BLUE RED RATIO"], 417);

    // The next run starts with them.
    prepare(o);
    ASSERT_TRUE(start());
    EXPECT_DOUBLE_EQ(app()->m_dRedGreenRatio, 1.5);
    EXPECT_DOUBLE_EQ(app()->m_dBlueGreenRatio, 0.625);
    EXPECT_DOUBLE_EQ(app()->m_dBlueRedRatio, 0.417);
    ASSERT_NE(acquire(), nullptr);
    ctrlB();
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdRedSlider), 750);
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdGreenSlider), 500);
    EXPECT_EQ(dlg().Position(CColorBalanceDlg::IdBlueSlider), 312);
}

TEST_F(ColorBalanceTest, ScalingOnAColourImageEnablesTheLevelsOnlyWithoutTheRegion)
{
    ASSERT_NE(acquire(), nullptr);
    ASSERT_TRUE(runCommand(cmd::Scaling));
    CScalingDlg& scaling = *mainFrame()->m_pScalingDlg;
    fw::Dialog& w = *scaling.window();
    auto levelsEnabled = [&] {
        const bool on = w.control(CScalingDlg::IdMinimum)->isEnabled();
        for (int id : {CScalingDlg::IdMaximum, CScalingDlg::IdMinLabel, CScalingDlg::IdMaxLabel})
            EXPECT_EQ(w.control(id)->isEnabled(), on) << id;
        return on;
    };
    EXPECT_FALSE(levelsEnabled());
    auto* box = w.controlAs<QCheckBox>(CScalingDlg::IdScaleToRoi);
    mainFrame()->m_bRoiMode = 1;
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(levelsEnabled());
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(levelsEnabled());
    w.controlAs<QPushButton>(fw::IdCancel)->click();
    EXPECT_FALSE(scaling.hasWindow());
}
