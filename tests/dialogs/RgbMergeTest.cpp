// RGB Merge end to end: three acquired mono images make a colour image whose channels are the
// planes' counts pixel for pixel; planes of different sizes are refused; not while a run goes on.
#include "ImageDialogFixture.h"
#include "support/RunStateTestAccess.h"

#include "dialogs/RgbMergeDlg.h"
#include "framework/DocTemplate.h"
#include "framework/Dialog.h"
#include "support/ScopedModalHook.h"

#include <QComboBox>

#include <cstdlib>
#include <vector>

namespace {

class RgbMergeTest : public dlgtest::ImageDialogFixture {
protected:
    // Three acquisitions of the pattern with different exposures: three different planes.
    void acquireThree()
    {
        for (double t : {0.5, 1.0, 2.0}) {
            CVantorView* v = acquire(t);
            ASSERT_NE(v, nullptr);
            docs.push_back(v->m_pDoc);
        }
    }
    static std::vector<std::string> items(const fw::Dialog& d, int id)
    {
        std::vector<std::string> out;
        auto* box = d.controlAs<QComboBox>(id);
        for (int i = 0; box && i < box->count(); ++i)
            out.push_back(box->itemText(i).toStdString());
        return out;
    }
    int documentCount() { return int(app()->docTemplate()->documents().size()); }

    std::vector<CVantorDoc*> docs;
};

}  // namespace

TEST_F(RgbMergeTest, ThreeMonoImagesMakeAColourImageOfTheirCounts)
{
    acquireThree();
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_TRUE(commandEnabled(cmd::MergeRgb));
    const size_t n = size_t(docs[0]->m_nWidth) * size_t(docs[0]->m_nHeight);
    ASSERT_LT(docs[0]->m_pFrame[n / 2], docs[1]->m_pFrame[n / 2]);   // three different planes
    ASSERT_LT(docs[1]->m_pFrame[n / 2], docs[2]->m_pFrame[n / 2]);

    bool shown = false;
    fw::ScopedModalHook hook1([&](fw::Dialog& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle().toStdString(), "RGB Merge");
        EXPECT_EQ(mainFrame()->m_bMergeOpen, 1);
        const std::vector<std::string> expected = {"No Image", docs[0]->title(), docs[1]->title(),
                                                   docs[2]->title()};
        for (int id : {CRgbMergeDlg::IdRedList, CRgbMergeDlg::IdGreenList, CRgbMergeDlg::IdBlueList})
            EXPECT_EQ(items(d, id), expected);
        EXPECT_EQ(d.listIndex(CRgbMergeDlg::IdRedList), 1);
        EXPECT_EQ(d.listIndex(CRgbMergeDlg::IdGreenList), 2);
        EXPECT_EQ(d.listIndex(CRgbMergeDlg::IdBlueList), 3);

        // Nothing chosen: a warning, the dialog stays.
        const int r = d.listIndex(CRgbMergeDlg::IdRedList);
        const int g = d.listIndex(CRgbMergeDlg::IdGreenList);
        const int b = d.listIndex(CRgbMergeDlg::IdBlueList);
        for (int id : {CRgbMergeDlg::IdRedList, CRgbMergeDlg::IdGreenList, CRgbMergeDlg::IdBlueList})
            d.setListIndex(id, 0);
        messages().expect("Warning: no images selected for merge.");
        d.onOK();
        EXPECT_EQ(documentCount(), 3);
        d.setListIndex(CRgbMergeDlg::IdRedList, r);
        d.setListIndex(CRgbMergeDlg::IdGreenList, g);
        d.setListIndex(CRgbMergeDlg::IdBlueList, b);
        d.onOK();
    });
    ASSERT_TRUE(runCommand(cmd::MergeRgb));
    EXPECT_EQ(hook1.runs(), 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(mainFrame()->m_bMergeOpen, 0);
    EXPECT_EQ(app()->Mode(), ModeIdle);

    CVantorDoc* merged = activeDocument();
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(documentCount(), 4);
    EXPECT_EQ(merged->m_bColor, 1);
    EXPECT_EQ(merged->m_nFileType, FileTypeTiff48);
    EXPECT_EQ(merged->m_nState, DocIdle);
    ASSERT_EQ(merged->m_nWidth, docs[0]->m_nWidth);
    ASSERT_EQ(merged->m_nHeight, docs[0]->m_nHeight);
    ASSERT_GE(merged->m_pRgb.size(), n);
    size_t wrong = 0;
    for (size_t i = 0; i < n; ++i) {
        const Rgb48Pixel p = merged->m_pRgb[i];
        if (p.red != docs[0]->m_pFrame[i] || p.green != docs[1]->m_pFrame[i] ||
            p.blue != docs[2]->m_pFrame[i])
            ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    auto* view = dynamic_cast<CVantorView*>(merged->views().front());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->m_bColor);
    EXPECT_EQ(view->m_pDisplayBits.size(), n);

    // The merged image has no mono plane of its own: a second merge does not offer it.
    fw::ScopedModalHook hook2([&](fw::Dialog& d) {
        EXPECT_EQ(items(d, CRgbMergeDlg::IdRedList).size(), 4u);
        d.onCancel();
    });
    ASSERT_TRUE(runCommand(cmd::MergeRgb));
    EXPECT_EQ(hook2.runs(), 1);
    EXPECT_EQ(documentCount(), 4);
}

TEST_F(RgbMergeTest, OneImageForEveryPlaneIsShownGrey)
{
    CVantorView* source = acquire();
    ASSERT_NE(source, nullptr);
    CVantorView* other = acquire(2.0);
    ASSERT_NE(other, nullptr);
    // Balanced channel levels, so that equal channels are shown equal.
    ExperimentRecord& e = app()->m_activeExperiment;
    e.autoWhiteBalance[0] = e.autoBlackBalance[0] = 1;
    fw::ScopedModalHook hook3([&](fw::Dialog& d) {
        // Two images: red the first, green the second, blue none.
        EXPECT_EQ(d.listIndex(CRgbMergeDlg::IdRedList), 1);
        EXPECT_EQ(d.listIndex(CRgbMergeDlg::IdGreenList), 2);
        EXPECT_EQ(d.listIndex(CRgbMergeDlg::IdBlueList), 0);
        for (int id : {CRgbMergeDlg::IdRedList, CRgbMergeDlg::IdGreenList, CRgbMergeDlg::IdBlueList})
            d.setListIndex(id, 1);
        d.onOK();
    });
    ASSERT_TRUE(runCommand(cmd::MergeRgb));
    EXPECT_EQ(hook3.runs(), 1);
    CVantorDoc* merged = activeDocument();
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(merged, source->m_pDoc);
    const size_t n = size_t(merged->m_nWidth) * size_t(merged->m_nHeight);
    ASSERT_GE(merged->m_pRgb.size(), n);
    for (size_t i = 0; i < n; ++i) {
        const Rgb48Pixel p = merged->m_pRgb[i];
        ASSERT_EQ(p.red, source->m_pDoc->m_pFrame[i]) << i;
        ASSERT_TRUE(p.red == p.green && p.green == p.blue) << i;
    }
    auto* view = dynamic_cast<CVantorView*>(merged->views().front());
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->m_pDisplayBits.empty());
    size_t coloured = 0, lit = 0;
    for (uint32_t p : view->m_pDisplayBits) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Equal channels, up to the rounding of the colour-difference stage.
        coloured += (std::abs(r - g) > 1 || std::abs(g - b) > 1 || std::abs(r - b) > 1) ? 1 : 0;
        lit += r > 0 ? 1 : 0;
    }
    EXPECT_EQ(coloured, 0u);
    EXPECT_GT(lit, view->m_pDisplayBits.size() / 4);
}

TEST_F(RgbMergeTest, PlanesOfDifferentSizesAreRefused)
{
    ASSERT_NE(acquire(), nullptr);
    // A second image of half the chip's width.
    ExperimentRecord& e = app()->m_activeExperiment;
    e.serialSize[0] = 48;
    e.serialOrigin[0] = 0;
    CVantorView* small = acquire();
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->m_pDoc->m_nWidth, 48);

    fw::ScopedModalHook hook4([&](fw::Dialog& d) {
        EXPECT_EQ(d.listIndex(CRgbMergeDlg::IdRedList), 1);
        EXPECT_EQ(d.listIndex(CRgbMergeDlg::IdGreenList), 2);
        messages().expect("Color planes are of different sizes, can not merge.");
        d.onOK();
        EXPECT_EQ(documentCount(), 2);
        // One plane alone merges.
        d.setListIndex(CRgbMergeDlg::IdGreenList, 0);
        d.onOK();
    });
    ASSERT_TRUE(runCommand(cmd::MergeRgb));
    EXPECT_EQ(hook4.runs(), 1);
    EXPECT_EQ(documentCount(), 3);
    CVantorDoc* merged = activeDocument();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->m_nWidth, 96);
    EXPECT_EQ(merged->m_pRgb[5].green, 0);
    EXPECT_EQ(merged->m_pRgb[5].blue, 0);
}

TEST_F(RgbMergeTest, NotOfferedWhileARunGoesOn)
{
    ASSERT_NE(acquire(), nullptr);
    ASSERT_TRUE(commandEnabled(cmd::MergeRgb));
    CVantorApp& a = *app();
    // A Scan run as its command leaves the application while the loop runs.
    qvtest::setMode(a, ModeScan);
    a.SetScanning(true);
    a.SetReady(false);
    EXPECT_FALSE(commandEnabled(cmd::MergeRgb));
    EXPECT_FALSE(runCommand(cmd::MergeRgb));
    // The command itself refuses too (a key that reaches it without the update).
    mainFrame()->OnMergeRgb();   // no modal dialog: the harness would fail on one
    EXPECT_EQ(mainFrame()->m_bMergeOpen, 0);
    EXPECT_EQ(a.Mode(), ModeScan);
    qvtest::setMode(a, ModeIdle);
    a.SetScanning(false);
    a.SetReady(true);
    EXPECT_TRUE(commandEnabled(cmd::MergeRgb));
}

TEST_F(RgbMergeTest, OnlyTheFirstNineImagesAreListed)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(acquire(0.1 * (i + 1)), nullptr);
    const auto& open = app()->docTemplate()->documents();
    ASSERT_EQ(open.size(), 12u);
    fw::ScopedModalHook hook([&](fw::Dialog& d) {
        const std::vector<std::string> listed = items(d, CRgbMergeDlg::IdBlueList);
        ASSERT_EQ(listed.size(), 10u);
        for (size_t k = 0; k < 9; ++k)
            EXPECT_EQ(listed[k + 1], open[k]->title());
        d.onCancel();
    });
    ASSERT_TRUE(runCommand(cmd::MergeRgb));
    EXPECT_EQ(hook.runs(), 1);
    EXPECT_EQ(documentCount(), 12);   // Cancel makes nothing
}
