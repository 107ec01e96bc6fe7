// The operating-mode window during Calibrate: no button can be pressed while the dark frame is
// taken, and a press the application would refuse changes neither the window nor the run flags.
#include "support/ProgramFixture.h"

#include "app/RunTestSupport.h"
#include "program/VantorApp.h"
#include "framework/Dialog.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/OpModeDlg.h"
#include "resources/CommandIds.h"

#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

const char* const kCalibratePrompt =
    "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK button when ready.";
const char* const kRestoreLight = "Please restore light to the camera.";

const int kButtons[] = {COpModeDlg::IdFocusButton, COpModeDlg::IdAcquireButton,
                        COpModeDlg::IdScanButton, COpModeDlg::IdVideoButton};

struct RunFlags {
    int32_t stop, ready, focusing, scanning, video;
    OperatingMode mode;
    bool operator==(const RunFlags&) const = default;
};

class OpModeDuringCalibrateTest : public qvtest::ProgramFixture {
protected:
    // Exposures take a fiftieth of their time, so that the waits dispatch events.
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.timeScale = 0.02;
        return o;
    }
    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        COpModeDlg* dlg = mainFrame()->m_pOpModeDlg.get();
        if (!dlg->hasWindow()) {
            ASSERT_TRUE(runCommand(cmd::OperatingMode));
        }
        runtest::useQuickRawImages(app()->m_activeExperiment);
    }

    QPushButton* button(int id) const
    {
        return mainFrame()->m_pOpModeDlg->window()->controlAs<QPushButton>(id);
    }

    RunFlags flags() const
    {
        const CVantorApp& a = *app();
        return {a.StopRequest(), a.Ready(), a.Focusing(), a.Scanning(), a.Video(), a.Mode()};
    }

    // What a user sees and can do at one moment of the calibration: the buttons offered, and
    // whether a press on any of them changed the window's captions and checks or the flags.
    struct Look {
        std::vector<int> enabled;
        bool pressChangedSomething = false;
    };
    Look lookAndPress()
    {
        Look look;
        for (int id : kButtons)
            if (button(id)->isEnabled())
                look.enabled.push_back(id);
        for (int id : kButtons) {
            QPushButton* b = button(id);
            const RunFlags before = flags();
            const QString text = b->text();
            // A press as the window delivers it: the check flips, then the click arrives (also
            // on a disabled button, as a stray click would).
            if (b->isEnabled()) {
                b->click();
            } else {
                b->setChecked(!b->isChecked());
                emit b->clicked(b->isChecked());
            }
            const bool changed = !(flags() == before) || b->text() != text || b->isChecked();
            look.pressChangedSomething |= changed;
            if (changed)
                b->setChecked(false);
        }
        return look;
    }
};

TEST_F(OpModeDuringCalibrateTest, ButtonsAreOffAndPressesChangeNothingWhileTheDarkFrameIsTaken)
{
    std::vector<Look> during;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (app()->Mode() == ModeDark && during.empty())
            during.push_back(lookAndPress());
    });
    tick.start(0);
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Ok);
    messages().expect(kRestoreLight).whileShown([&] { during.push_back(lookAndPress()); });
    ASSERT_TRUE(runCommand(cmd::Calibrate));
    tick.stop();

    ASSERT_EQ(during.size(), 2u) << "the dark exposure and the closing message were seen";
    for (const Look& look : during) {
        EXPECT_TRUE(look.enabled.empty()) << ::testing::PrintToString(look.enabled);
        EXPECT_FALSE(look.pressChangedSomething);
    }
    EXPECT_FALSE(app()->m_pDark.empty()) << "the calibration went through";

    // Afterwards the window is idle again and its buttons start runs.
    for (int id : kButtons) {
        EXPECT_TRUE(button(id)->isEnabled()) << id;
        EXPECT_FALSE(button(id)->isChecked()) << id;
    }
    EXPECT_EQ(button(COpModeDlg::IdFocusButton)->text().toStdString(), "&Focus");
    runtest::expectRunEnded(*app(), mainFrame());
}

// Calibrate reached from an Acquire: the window shows the Acquire run again once the dark frame
// is taken, so that the acquisition can still be stopped from it.
TEST_F(OpModeDuringCalibrateTest, AnAcquireThatCalibratesFirstShowsItsRunAgainAfterwards)
{
    app()->m_activeExperiment.imageType[0] = ImageNormal;
    bool acquireOffered = false, heldDuringDark = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (app()->Mode() == ModeDark)
            heldDuringDark |= !button(COpModeDlg::IdAcquireButton)->isEnabled();
        if (app()->Mode() == ModeAcquire)
            acquireOffered |= button(COpModeDlg::IdAcquireButton)->isEnabled() &&
                              button(COpModeDlg::IdAcquireButton)->isChecked();
    });
    tick.start(0);
    messages().expect("Calibration file not found for this camera.");
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Ok);
    messages().expect(kRestoreLight);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    tick.stop();
    EXPECT_TRUE(heldDuringDark);
    EXPECT_TRUE(acquireOffered);
    runtest::expectRunEnded(*app(), mainFrame());
}

}  // namespace
