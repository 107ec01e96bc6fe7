// A colour image opened by a drop stays a picture through Display Scaling on another image
// (OK with the minimum above the maximum, then Apply and Cancel) and a Color Balance slider
// dragged past its end, back, Cancel and zooming: twenty replays in one session, in the orders a
// user takes, also after the camera window was shown or an experiment chosen over a grey image.
#include "ImageDialogFixture.h"

#include "dialogs/ColorBalanceDlg.h"
#include "dialogs/ScalingDlg.h"
#include "document/RawImageFile.h"
#include "framework/ChildFrame.h"
#include "framework/Dialog.h"
#include "framework/DocTemplate.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <string>

namespace {

// Share of the bitmap's pixels that are (almost) white.
double whiteShare(const CVantorView& view)
{
    size_t white = 0;
    for (uint32_t p : view.m_pDisplayBits)
        if (((p >> 16) & 0xFF) >= 250 && ((p >> 8) & 0xFF) >= 250 && (p & 0xFF) >= 250)
            ++white;
    return view.m_pDisplayBits.empty() ? 1.0 : double(white) / double(view.m_pDisplayBits.size());
}

class ColourReplayTest : public dlgtest::ImageDialogFixture {
protected:
    bool colourCamera() const override { return true; }

    void SetUp() override
    {
        ImageDialogFixture::SetUp();
        if (HasFatalFailure())
            return;
        CVantorView* view = acquire();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->m_bColor);
        colourPath = dir.filePath("colour.img").toStdString();
        CVantorDoc* doc = view->m_pDoc;
        ASSERT_TRUE(doc->WriteRaw(colourPath));
        colourCopyPath = dir.filePath("colour2.img").toStdString();
        ASSERT_TRUE(QFile::copy(QString::fromStdString(colourPath), QString::fromStdString(colourCopyPath)));
        monoPath = dir.filePath("mono.img").toStdString();
        RawImageContent mono;
        mono.width = 40;
        mono.height = 30;
        mono.pixels.resize(40 * 30);
        for (size_t i = 0; i < mono.pixels.size(); ++i)
            mono.pixels[i] = uint16_t(100 + 7 * i);
        std::string error;
        ASSERT_TRUE(writeRawImage(monoPath, mono, error)) << error;
        app()->closeAllDocuments();
        pump();
    }

    CVantorDoc* drop(const std::string& path)
    {
        app()->OpenDroppedFile(path);
        pump();
        for (fw::Document* d : app()->docTemplate()->documents())
            if (d->pathName() == path)
                return dynamic_cast<CVantorDoc*>(d);
        return nullptr;
    }
    static CVantorView* viewOf(CVantorDoc* d)
    {
        return d && !d->views().empty() ? dynamic_cast<CVantorView*>(d->views().front()) : nullptr;
    }
    void activate(CVantorDoc* d)
    {
        mainFrame()->mdiArea()->setActiveSubWindow(d->frames().front());
        pump();
        ASSERT_EQ(activeDocument(), d);
    }

    CScalingDlg& scaling() { return *mainFrame()->m_pScalingDlg; }
    void scalingWith(const char* min, const char* max, int button)
    {
        ASSERT_TRUE(runCommand(cmd::Scaling));
        fw::Dialog& w = *scaling().window();
        if (!w.control(CScalingDlg::IdMinimum)->isEnabled()) {
            // A colour image: the boxes come with the region option set and cleared.
            mainFrame()->m_bRoiMode = 1;
            w.controlAs<QAbstractButton>(CScalingDlg::IdScaleToRoi)->click();
            w.controlAs<QAbstractButton>(CScalingDlg::IdScaleToRoi)->click();
            mainFrame()->m_bRoiMode = 0;
        }
        w.controlAs<QLineEdit>(CScalingDlg::IdMinimum)->setText(min);
        w.controlAs<QLineEdit>(CScalingDlg::IdMaximum)->setText(max);
        w.controlAs<QPushButton>(button)->click();
        pump();
    }

    CColorBalanceDlg& balance() { return *mainFrame()->m_pColorBalanceDlg; }
    QSlider* slider(int id) { return balance().window()->controlAs<QSlider>(id); }
    // A drag of the thumb as the user makes it: pressed, moved through the positions, released.
    void dragSlider(int id, std::initializer_list<int> positions)
    {
        QSlider* s = slider(id);
        s->setSliderDown(true);
        for (int p : positions) {
            s->setSliderPosition(p);
            pump();
        }
        s->setSliderDown(false);
        pump();
    }

    QTemporaryDir dir;
    std::string colourPath, colourCopyPath, monoPath;
};

}  // namespace

TEST_F(ColourReplayTest, ColourImageStaysAPictureThroughTwentyReplays)
{
    enum Before { Nothing, CameraWindowShown, ExperimentChosen };
    struct Case {
        const char* name;
        Before before;     // done over the other image before Display Scaling
        bool greyOther;    // the other image is grey (else another colour image)
        bool dropFirst;    // the colour image is dropped before the other image's steps
    };
    const Case cases[] = {
        {"as reported", Nothing, true, true},
        {"as reported, dropped after", Nothing, true, false},
        {"colour other", Nothing, false, true},
        {"colour other, dropped after", Nothing, false, false},
        {"camera window over grey", CameraWindowShown, true, true},
        {"camera window over grey, dropped after", CameraWindowShown, true, false},
        {"camera window over colour", CameraWindowShown, false, true},
        {"camera window over colour, dropped after", CameraWindowShown, false, false},
        {"experiment over grey", ExperimentChosen, true, true},
        {"experiment over grey, dropped after", ExperimentChosen, true, false},
        {"experiment over colour", ExperimentChosen, false, true},
        {"experiment over colour, dropped after", ExperimentChosen, false, false},
    };
    constexpr int kReplays = 20;
    constexpr double kMostlyWhite = 0.05;   // the pattern's stars saturate far fewer pixels
    int experiment = 0;
    for (int replay = 0; replay < kReplays; ++replay) {
        const Case& c = cases[replay % std::size(cases)];
        SCOPED_TRACE(testing::Message() << "replay " << replay + 1 << ": " << c.name);
        CVantorDoc* colour = c.dropFirst ? drop(colourPath) : nullptr;
        CVantorDoc* other = drop(c.greyOther ? monoPath : colourCopyPath);
        ASSERT_NE(other, nullptr);
        activate(other);
        ExperimentRecord& e = app()->m_activeExperiment;
        const uint16_t whiteBefore[3] = {e.display[0].white[0], e.display[0].white[1], e.display[0].white[2]};
        switch (c.before) {
        case Nothing:
            break;
        case CameraWindowShown:
            // The balance the General and Brightfield experiments start with.
            e.autoWhiteBalance[0] = e.autoBlackBalance[0] = 1;
            ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
            pump();
            mainFrame()->m_pCamPropFrm->m_pSheet->button(CCamPropSht::IdClose)->click();
            pump();
            break;
        case ExperimentChosen:
            experiment = (experiment + 1) % app()->m_nExperiments;
            if (app()->m_nCurrentExperiment[app()->m_nLastCamera] == cmd::FirstExperiment + experiment)
                experiment = (experiment + 1) % app()->m_nExperiments;
            ASSERT_TRUE(runCommand(cmd::FirstExperiment + experiment));
            pump();
            break;
        }
        // A grey image has no channel levels to give the half.
        if (c.greyOther) {
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(e.display[0].white[ch], c.before == ExperimentChosen
                                                      ? app()->m_experiments[experiment].display[0].white[ch]
                                                      : whiteBefore[ch]);
        }
        scalingWith("500", "100", fw::IdOk);
        ASSERT_FALSE(scaling().hasWindow());
        EXPECT_EQ(e.fixedDisplayMax[0], 1);
        scalingWith("0", "60", CScalingDlg::IdApply);
        scaling().window()->controlAs<QPushButton>(fw::IdCancel)->click();
        pump();

        if (!colour)
            colour = drop(colourPath);
        ASSERT_NE(colour, nullptr);
        activate(colour);
        CVantorView* view = viewOf(colour);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->m_bColor);
        EXPECT_LT(whiteShare(*view), kMostlyWhite) << "opened";
        ASSERT_TRUE(runCommand(cmd::ColorBalance));
        ASSERT_TRUE(balance().isVisible());
        const int start = slider(CColorBalanceDlg::IdRedSlider)->value();
        dragSlider(CColorBalanceDlg::IdRedSlider, {start - 100, start - 300, 50, 10, 0, -40, -500});
        EXPECT_EQ(slider(CColorBalanceDlg::IdRedSlider)->value(), 0);
        EXPECT_LT(whiteShare(*view), kMostlyWhite) << "past the left end";
        dragSlider(CColorBalanceDlg::IdRedSlider, {100, start});
        EXPECT_LT(whiteShare(*view), kMostlyWhite) << "back";
        balance().window()->controlAs<QPushButton>(fw::IdCancel)->click();
        pump();
        EXPECT_LT(whiteShare(*view), kMostlyWhite) << "after Cancel";
        ASSERT_TRUE(runCommand(cmd::ZoomIn));
        EXPECT_LT(whiteShare(*view), kMostlyWhite) << "zoomed";
        // The picture's colour levels open a real range on every channel.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_GT(view->m_settings.white[ch], 255) << "channel " << ch;
        app()->closeAllDocuments();
        pump();
    }
}
