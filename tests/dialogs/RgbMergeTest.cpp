// RGB Merge end to end: three acquired mono images make a colour image whose channels are the
// planes' counts pixel for pixel, shown where each plane shows them at every turn of either
// half; planes of different sizes are refused; not while a run goes on; the merged image is
// asked about before it is closed.
#include "ImageDialogFixture.h"
#include "display/ViewRenderSetup.h"
#include "display/ScreenPicture.h"
#include "support/LoopRuns.h"
#include "support/RunStateTestAccess.h"

#include "dialogs/RgbMergeDlg.h"
#include "display/Orientation.h"
#include "document/TiffFormatDlg.h"
#include "document/TiffImageFile.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/Dialog.h"
#include "framework/Pump.h"
#include "framework/StatusBar.h"
#include "support/ScopedModalHook.h"

#include <QComboBox>
#include <QPointer>

#include <cstdlib>
#include <filesystem>
#include <string>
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

namespace {

// A turn of a half: rotation index, mirror flags, and the orientation code they make.
struct Turn {
    int rotation, mirrorX, mirrorY;
    int code;
};

// The turn of code `code` without a half turn (rotation 0 or 1).
Turn plainTurn(int code) { return Turn{code & 1, (code >> 2) & 1, (code >> 1) & 1, code}; }

class RgbMergeTurnsTest : public RgbMergeTest {
protected:
    void SetUp() override
    {
        RgbMergeTest::SetUp();
        ExperimentRecord& e = app()->m_activeExperiment;
        for (int h = 0; h < 2; ++h) {
            e.zoom[h] = 1.0;
            e.regionChoice[h] = 5;
            e.serialOrigin[h] = e.parallelOrigin[h] = 0;
            e.serialBinning[h] = e.parallelBinning[h] = 1;
        }
        // The Focus half as the Acquire half shows: raw, plain, one frame at a time.
        e.imageType[1] = ImageRaw;
        e.exposureTime[1] = 0.01;
        e.autoExposure[1] = 0;
        e.circularBuffer[1] = 0;
        e.reuseWindow[1] = 0;
        e.saveOnClose[1] = 0;
        e.autoWhiteBalance[1] = e.autoBlackBalance[1] = 0;
        e.fixedDisplayMax[1] = e.fixedDisplayMin[1] = 0;
        e.sharpen[1] = e.colorMatrixOn[1] = 0;
    }

    void setHalf(SettingsHalf h, const Turn& t, int serial, int parallel)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        half(e.rotation, h) = t.rotation;
        half(e.mirrorX, h) = t.mirrorX;
        half(e.mirrorY, h) = t.mirrorY;
        half(e.serialSize, h) = serial;
        half(e.parallelSize, h) = parallel;
    }

    static CVantorView* viewOf(CVantorDoc* doc)
    {
        return doc && !doc->views().empty() ? dynamic_cast<CVantorView*>(doc->views().front())
                                            : nullptr;
    }

    // An Acquire image of serial x parallel camera pixels under turn t.
    CVantorView* acquireTurned(const Turn& t, int serial, int parallel)
    {
        prepareAcquireHalf(0.5);
        setHalf(SettingsAcquire, t, serial, parallel);
        if (!runCommand(cmd::Acquire))
            return nullptr;
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
        return viewOf(activeDocument());
    }

    // A Focus image of serial x parallel camera pixels under turn t, stopped after a few frames.
    CVantorView* focusTurned(const Turn& t, int serial, int parallel)
    {
        setHalf(SettingsFocus, t, serial, parallel);
        return qvtest::runForFrames(*this, cmd::Focus) ? viewOf(activeDocument()) : nullptr;
    }

    // Merge with list items r, g and b; the merged image's view, or null.
    CVantorView* merge(int r, int g, int b)
    {
        const size_t before = size_t(documentCount());
        fw::ScopedModalHook hook([&](fw::Dialog& d) {
            d.setListIndex(CRgbMergeDlg::IdRedList, r);
            d.setListIndex(CRgbMergeDlg::IdGreenList, g);
            d.setListIndex(CRgbMergeDlg::IdBlueList, b);
            d.onOK();
        });
        if (!runCommand(cmd::MergeRgb) || hook.runs() != 1 || size_t(documentCount()) != before + 1)
            return nullptr;
        return viewOf(activeDocument());
    }

    // The count each screen pixel of a mono image shows, row by row.
    static std::vector<uint16_t> shownCounts(const CVantorView& view)
    {
        const CVantorDoc& doc = *view.m_pDoc;
        return qvtest::screenPicture<uint16_t>(doc.m_pFrame, view.m_nOrientation, doc.m_nWidth,
                                               doc.m_nHeight);
    }

    // The display pixel drawn at screen (x, y): odd codes are drawn mirrored left to right.
    static uint32_t shownPixel(const CVantorView& view, int x, int y)
    {
        const int W = view.m_nWidth;
        const int column = orient::swapsAxes(view.m_nOrientation) ? W - 1 - x : x;
        return view.m_pDisplayBits[size_t(y) * W + size_t(column)];
    }

    // Save As a TIFF of format `choice` (3: 24 bits, 4: 48 bits), which the format dialog offers
    // with the colour formats only, starting on the document's own.
    bool saveTiff(CVantorDoc* doc, const std::string& path, int choice)
    {
        const int own = doc->m_nFileType;
        bool offered = false;
        fw::ScopedModalHook hook([&](fw::Dialog& d) {
            auto* format = dynamic_cast<CTiffFormatDlg*>(&d);
            if (!format) {
                d.onCancel();
                return;
            }
            offered = !d.isItemEnabled(CTiffFormatDlg::Id8Bit) &&
                      !d.isItemEnabled(CTiffFormatDlg::Id16Bit) &&
                      d.isItemEnabled(CTiffFormatDlg::Id24Bit) &&
                      d.isItemEnabled(CTiffFormatDlg::Id48Bit) &&
                      d.isItemChecked(CTiffFormatDlg::Id8Bit + own - 1);
            d.setItemChecked(CTiffFormatDlg::Id8Bit + own - 1, false);
            d.setItemChecked(CTiffFormatDlg::Id8Bit + choice - 1, true);
            format->m_nChoice = choice;
            format->onOK();
        });
        fileDialogs().choose(path, 1);
        const bool saved = doc->SaveImageAs();
        EXPECT_TRUE(offered) << "the colour formats, type " << own << " first";
        return saved && hook.runs() == 1;
    }
};

constexpr int kSerial = 64, kParallel = 48;   // the camera region of the Acquire half

}  // namespace

// Under each of the eight codes of the Acquire half: red is an Acquire image turned as the merge
// is, blue one taken under a turn of the other parity and green a Focus image whose half turns by
// the other parity too, both of the transposed region so that all three are shown alike. The
// merged image has their size, shows each plane where that plane shows it, reads out in colour,
// and opens again from its 48-bit TIFF as the same picture.
TEST_F(RgbMergeTurnsTest, PlanesAreMergedAsTheyAreShownAtEveryTurn)
{
    const Turn kAcquire[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 1, 0, 2}, {3, 1, 0, 3},
                             {0, 1, 0, 4}, {1, 1, 0, 5}, {2, 0, 0, 6}, {3, 0, 0, 7}};
    for (const Turn& t : kAcquire) {
        SCOPED_TRACE("Acquire code " + std::to_string(t.code));
        const Turn blueTurn = plainTurn((t.code + 3) % 8);
        const Turn greenTurn = plainTurn((t.code + 5) % 8);

        CVantorView* blue = acquireTurned(blueTurn, kParallel, kSerial);
        ASSERT_NE(blue, nullptr);
        CVantorView* green = focusTurned(greenTurn, kParallel, kSerial);
        ASSERT_NE(green, nullptr);
        ASSERT_EQ(green->m_pDoc->m_nHalf, SettingsFocus);
        CVantorView* red = acquireTurned(t, kSerial, kParallel);
        ASSERT_NE(red, nullptr);
        ASSERT_EQ(red->m_nOrientation, t.code);
        ASSERT_EQ(blue->m_nOrientation, blueTurn.code);
        ASSERT_EQ(green->m_nOrientation, greenTurn.code);
        const int W = red->m_pDoc->m_nWidth, H = red->m_pDoc->m_nHeight;
        ASSERT_EQ(W, t.code & 1 ? kParallel : kSerial);
        for (const CVantorView* plane : {green, blue}) {
            ASSERT_EQ(plane->m_pDoc->m_nWidth, W);
            ASSERT_EQ(plane->m_pDoc->m_nHeight, H);
        }

        // Listed in the order they were made: blue, green, red.
        CVantorView* view = merge(3, 2, 1);
        ASSERT_NE(view, nullptr);
        CVantorDoc* merged = view->m_pDoc;
        EXPECT_EQ(app()->Mode(), ModeIdle);
        EXPECT_EQ(merged->m_nHalf, SettingsAcquire);
        EXPECT_EQ(view->m_nOrientation, t.code);
        ASSERT_EQ(merged->m_nWidth, W);
        ASSERT_EQ(merged->m_nHeight, H);
        EXPECT_EQ(app()->ImageWidth(), W);
        EXPECT_EQ(app()->ImageHeight(), H);
        const fw::ChildFrame* frame = view->frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(view->viewport()->size(),
                  QSize(W, H).expandedTo(frame->smallestSize() - frame->decorationSize()));
        EXPECT_EQ(merged->m_bColor, 1);
        EXPECT_TRUE(view->m_bColor);
        EXPECT_EQ(merged->m_nFileType, FileTypeTiff48);
        EXPECT_EQ(merged->m_nState, DocIdle);

        // What each screen pixel must show: the three planes' counts there.
        const std::vector<uint16_t> r = shownCounts(*red), g = shownCounts(*green),
                                    b = shownCounts(*blue);
        std::vector<Rgb48Pixel> expected(r.size());
        for (size_t i = 0; i < r.size(); ++i)
            expected[i] = Rgb48Pixel{r[i], g[i], b[i]};
        ASSERT_NE(r, b);
        ASSERT_NE(r, g);

        // The bitmap: the colour render of those counts, pixel for pixel where they are shown.
        const colour_ref::RenderSetup rs = colour_ref::renderSetupOf(*view);
        const std::vector<uint32_t> picture =
            colour_ref::render(expected, W, H, 0, merged->m_nHistogramSize, rs);
        ASSERT_EQ(view->m_pDisplayBits.size(), picture.size());
        size_t wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                wrong += shownPixel(*view, x, y) != picture[size_t(y) * W + x] ? 1 : 0;
        EXPECT_EQ(wrong, 0u);

        // The readout under the cursor: the three planes' own readouts at the same place.
        for (QPoint at : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(3, H - 1), QPoint(W / 2, H / 3)}) {
            SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
            uint16_t planeReadout[3] = {};
            int k = 0;
            for (CVantorView* plane : {red, green, blue}) {
                plane->OnMouseMove(0, at);
                ASSERT_TRUE(plane->m_bMouseInside);
                planeReadout[k++] = plane->m_wCursorMono;
            }
            view->OnMouseMove(0, at);
            ASSERT_TRUE(view->m_bMouseInside);
            const Rgb48Pixel& e = expected[size_t(at.y()) * W + at.x()];
            EXPECT_EQ(planeReadout[0], e.red);
            EXPECT_EQ(planeReadout[1], e.green);
            EXPECT_EQ(planeReadout[2], e.blue);
            EXPECT_EQ(view->m_wCursorRgb[0], e.red);
            EXPECT_EQ(view->m_wCursorRgb[1], e.green);
            EXPECT_EQ(view->m_wCursorRgb[2], e.blue);
        }
        runIdle();
        const QPoint last(W / 2, H / 3);
        const Rgb48Pixel& e = expected[size_t(last.y()) * W + last.x()];
        EXPECT_EQ(mainFrame()->m_wndStatusBar->paneShownText(PanePixel),
                  "X: " + std::to_string(last.x()) + ",  Y: " + std::to_string(last.y()) +
                      ",  RGB: (" + std::to_string(e.red) + ",  " + std::to_string(e.green) +
                      ",  " + std::to_string(e.blue) + ")");

        // The 24-bit TIFF holds the picture as it is shown.
        const std::string code = std::to_string(t.code);
        const std::string shown = programDir() + "/shown" + code + ".tif";
        ASSERT_TRUE(saveTiff(merged, shown, 3));
        TiffImage tif;
        std::string error;
        ASSERT_EQ(readTiffFile(shown, tif, error), TiffRead) << error;
        ASSERT_EQ(tif.kind, TiffRgb24);
        ASSERT_EQ(tif.width, W);
        ASSERT_EQ(tif.height, H);
        wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb48Pixel p = tif.rgb[size_t(y) * W + x];
                const uint32_t s = shownPixel(*view, x, y);
                wrong += (p.red != ((s >> 16) & 0xFF) || p.green != ((s >> 8) & 0xFF) ||
                          p.blue != (s & 0xFF)) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0u);

        // The 48-bit TIFF holds the merged counts and opens as the same picture.
        const std::string full = programDir() + "/merged" + code + ".tif";
        ASSERT_TRUE(saveTiff(merged, full, 4));
        EXPECT_EQ(merged->m_bUnsaved, 0);
        ASSERT_EQ(readTiffFile(full, tif, error), TiffRead) << error;
        ASSERT_EQ(tif.kind, TiffRgb48);
        ASSERT_EQ(tif.width, merged->CameraRowLength());
        ASSERT_EQ(tif.height, merged->CameraRows());
        const std::vector<uint32_t> bits(view->m_pDisplayBits.begin(), view->m_pDisplayBits.end());
        // A copy, since the file itself is the merged image's now.
        const std::string copy = programDir() + "/copy" + code + ".tif";
        std::filesystem::copy_file(full, copy);
        fileDialogs().choose(copy, 1);
        ASSERT_TRUE(runCommand(cmd::FileOpen));
        pump();
        CVantorView* reopened = viewOf(activeDocument());
        ASSERT_NE(reopened, nullptr);
        ASSERT_NE(reopened, view);
        const CVantorDoc& back = *reopened->m_pDoc;
        EXPECT_EQ(back.m_nWidth, W);
        EXPECT_EQ(back.m_nHeight, H);
        EXPECT_EQ(reopened->m_nOrientation, t.code);
        ASSERT_GE(back.m_pRgb.size(), size_t(W) * H);
        wrong = 0;
        for (size_t i = 0; i < size_t(W) * H; ++i) {
            const Rgb48Pixel p = back.m_pRgb[i], q = merged->m_pRgb[i], f = tif.rgb[i];
            wrong += (p.red != q.red || p.green != q.green || p.blue != q.blue ||
                      f.red != q.red || f.green != q.green || f.blue != q.blue) ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(std::vector<uint32_t>(reopened->m_pDisplayBits.begin(),
                                          reopened->m_pDisplayBits.end()) == bits);

        app()->closeAllDocuments();
        pump();
        ASSERT_EQ(documentCount(), 0);
    }
}

// A merged image exists nowhere else: under Save On Close its window and the end of the program
// ask about it, as about an acquisition.
TEST_F(RgbMergeTurnsTest, AMergedImageIsAskedAboutBeforeItIsClosed)
{
    CVantorView* source = acquire();
    ASSERT_NE(source, nullptr);
    const std::string sourceQuestion = "Do you want to save " + source->m_pDoc->title() + "?";
    app()->m_activeExperiment.saveOnClose[0] = 1;
    auto ask = [&](const std::string& question, fw::MsgAnswer answer) {
        messages().expect(question, fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel, answer);
    };

    CVantorView* view = merge(1, 1, 1);
    ASSERT_NE(view, nullptr);
    QPointer<CVantorDoc> merged = view->m_pDoc;
    EXPECT_EQ(merged->m_bUnsaved, 1);
    std::string question = "Do you want to save " + merged->title() + "?";
    fw::ChildFrame* frame = merged->frames().front();
    // Cancel keeps the window; Yes saves it as a 48-bit TIFF and closes it.
    ask(question, fw::MsgAnswer::Cancel);
    frame->close();
    messages().verify();
    pump();
    ASSERT_TRUE(merged);
    EXPECT_EQ(documentCount(), 2);
    ask(question, fw::MsgAnswer::Yes);
    const std::string file = programDir() + "/asked.tif";
    fw::ScopedModalHook format([](fw::Dialog& d) {
        ASSERT_NE(dynamic_cast<CTiffFormatDlg*>(&d), nullptr);
        EXPECT_TRUE(d.isItemChecked(CTiffFormatDlg::Id48Bit));
        d.onOK();
    });
    fileDialogs().choose(file, 1);
    frame->close();
    messages().verify();
    fw::runPendingDestruction();
    pump();
    EXPECT_FALSE(merged);
    EXPECT_EQ(documentCount(), 1);
    EXPECT_EQ(format.runs(), 1);
    TiffImage tif;
    std::string error;
    ASSERT_EQ(readTiffFile(file, tif, error), TiffRead) << error;
    EXPECT_EQ(tif.kind, TiffRgb48);

    // File Exit asks about the acquisition and the merge; Cancel keeps the program running.
    view = merge(1, 0, 0);
    ASSERT_NE(view, nullptr);
    merged = view->m_pDoc;
    question = "Do you want to save " + merged->title() + "?";
    ask(sourceQuestion, fw::MsgAnswer::No);
    ask(question, fw::MsgAnswer::Cancel);
    ASSERT_TRUE(runCommand(cmd::AppExit));
    messages().verify();
    EXPECT_TRUE(mainFrame()->isVisible());
    EXPECT_EQ(app()->QuitRequest(), 0);
    ASSERT_TRUE(merged);
    // No to both ends it.
    ask(sourceQuestion, fw::MsgAnswer::No);
    ask(question, fw::MsgAnswer::No);
    ASSERT_TRUE(runCommand(cmd::AppExit));
    messages().verify();
    EXPECT_FALSE(mainFrame()->isVisible());
}
