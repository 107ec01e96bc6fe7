// Every image the program shows, saved in every type it offers and opened again under the same
// experiment, shows the same picture in a window of the same shape, at each of the eight turns
// of the Acquire half: acquired mono and colour images, merged images, Focus images (whichever
// way the Focus half turns), images turned otherwise since they were taken and images read from
// each file type. A 24-bit file holds the picture as shown; the 8-, 16- and 48-bit TIFFs and the
// raw file hold camera rows, which the Acquire half turns when they are read: an image turned
// otherwise is stored in the rows the Acquire half turns into its picture. A colour camera's
// mosaic counts stay in the rows they were taken in (each count under its own colour filter), so
// its grey TIFFs and raw file come back as the Acquire half turns those rows.
#include "support/LoopRuns.h"
#include "support/ProgramFixture.h"
#include "support/ScopedModalHook.h"
#include "support/ShellSupport.h"

#include "app/VantorApp.h"
#include "dialogs/RgbMergeDlg.h"
#include "display/Orientation.h"
#include "display/VantorView.h"
#include "document/BmpImageFile.h"
#include "document/JpegImageFile.h"
#include "document/SequenceDlg.h"
#include "document/TiffFormatDlg.h"
#include "document/TiffImageFile.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/Pump.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The chip and its region: odd sizes (BMP rows padded, JPEG blocks cut), larger than the
// smallest image window both ways, so that the window's shape is the image's.
constexpr int kChipWidth = 331, kChipHeight = 251;
constexpr int kSerial = 301, kParallel = 221;

// Without noise, so that a JPEG's losses stay small beside a wrong turn; with it, the frames of
// a sequence differ.
std::string camerasFile(bool colour, bool noise = false)
{
    return std::string("camera Turns ") + (colour ? "Colour" : "Mono") + "\n" +
           "chip TURNS-" + (colour ? "C" : "M") + "\n" +
           "serial-text T-1\n"
           "size " + std::to_string(kChipWidth) + " " + std::to_string(kChipHeight) + "\n" +
           (colour ? "color-mode 2\n" : "") +
           "adc-offset 100\n" +
           (noise ? "" : "noise off\n") +
           "scene pattern 3000 1500 1000\n"
           "port Normal\n"
           "speed 1000 12 1 1 1\n";
}

// A turn of a half and the orientation code it makes; rotations of 180 and 270 degrees invert
// the mirrors.
struct Turn {
    int rotation, mirrorX, mirrorY;
    int code;
};
constexpr Turn kTurns[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 1, 0, 2}, {3, 1, 0, 3},
                           {0, 1, 0, 4}, {1, 1, 0, 5}, {2, 0, 0, 6}, {3, 0, 0, 7}};

enum class Type { Tiff8, Tiff16, Tiff24, Tiff48, Jpeg, Bmp, Img };

struct TypeFacts {
    const char* name;
    const char* extension;
    int filter;       // of Save As and of File Open
    int tiffChoice;   // of Select TIFF Format, 0 for the other types
};

TypeFacts facts(Type t)
{
    switch (t) {
    case Type::Tiff8: return {"tiff8", ".tif", 1, 1};
    case Type::Tiff16: return {"tiff16", ".tif", 1, 2};
    case Type::Tiff24: return {"tiff24", ".tif", 1, 3};
    case Type::Tiff48: return {"tiff48", ".tif", 1, 4};
    case Type::Jpeg: return {"jpeg", ".jpg", 2, 0};
    case Type::Bmp: return {"bmp", ".bmp", 3, 0};
    case Type::Img: return {"img", ".img", 4, 0};
    }
    return {};
}

// Images of each kind. Focus images: both halves alike; the Focus half turning otherwise than the
// Acquire half (at the table's turn, the Acquire half three codes on); the Focus half unturned
// while the Acquire half takes the table's turn (the usual case), on the mono and the colour
// camera, uncorrected (grey counts) and corrected (shown in colour from the mosaic); the Focus
// half at a quarter turn with a mirror of its own. An acquisition, or an image read from a file,
// whose Acquire half turned three codes on after it was made.
enum class Kind {
    MonoAcquired,
    ColourAcquired,
    Merged,
    Focus,
    FocusOtherTurn,
    FocusUnturned,
    FocusOwnTurn,
    CorrectedFocusUnturned,
    TurnedSinceTaken,
    ReadFrom,
    ReadFromTurnedSince
};

struct Case {
    const char* name;
    Kind kind;
    bool colourCamera;
    Type readFrom;   // ReadFrom: the type of the file the image is read from
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What the screen shows: the display bitmap row by row, odd codes drawn mirrored left to right.
std::vector<uint32_t> screenOf(const CVantorView& view)
{
    const int W = view.m_nWidth, H = view.m_nHeight;
    std::vector<uint32_t> out(size_t(W) * size_t(H));
    if (view.m_pDisplayBits.size() != out.size())
        return {};
    const bool mirrored = orient::swapsAxes(view.m_nOrientation);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out[size_t(y) * W + x] = view.m_pDisplayBits[size_t(y) * W + (mirrored ? W - 1 - x : x)];
    return out;
}

// One image window as the user sees it: the picture and the shape of its window.
struct Window {
    int width = 0, height = 0;
    int code = 0;
    QSize client, frame;
    std::vector<uint32_t> screen;
};

Window windowOf(const CVantorView& view)
{
    Window w;
    w.width = view.m_nWidth;
    w.height = view.m_nHeight;
    w.code = view.m_nOrientation;
    w.client = view.viewport()->size();
    if (const fw::ChildFrame* f = view.frame())
        w.frame = f->size();
    w.screen = screenOf(view);
    return w;
}

int channel(uint32_t p, int c) { return int((p >> (16 - 8 * c)) & 0xFF); }

// How closely a reopened picture must follow the saved one.
enum class Match {
    Identical,      // the same data through the same render: the same bitmap
    SameTones,      // a 24-bit picture whose levels are scaled again: a rising tone of each value
    Near,           // lossy (JPEG) or counts cut to 8 bits: close to a tone of each value
    CameraCounts,   // a colour camera's mosaic counts, kept as grey counts in the same layout
    AcquireTurn,    // a colour camera's mosaic counts in the rows taken, turned by the Acquire half
};

const char* matchName(Match m)
{
    switch (m) {
    case Match::Identical: return "identical";
    case Match::SameTones: return "same tones";
    case Match::Near: return "near";
    case Match::CameraCounts: return "camera counts";
    case Match::AcquireTurn: return "Acquire turn";
    }
    return "";
}

// How the reopened picture follows the saved one, channel by channel: each value of the saved
// picture takes as its tone the middle of the values shown where it was; the residue is how far
// each pixel lies from its value's tone. A wrong turn puts unlike pixels over each other, which
// no tone can follow.
struct ToneFit {
    bool sameSize = false;
    double meanResidue = 0;   // over every channel value
    int largestResidue = 0;
    bool rising = true;       // the tone never falls as the saved value rises
    int tonesShown = 0;       // distinct tones, of all channels
};

ToneFit toneFit(const std::vector<uint32_t>& saved, const std::vector<uint32_t>& back)
{
    ToneFit fit;
    fit.sameSize = !saved.empty() && saved.size() == back.size();
    if (!fit.sameSize)
        return fit;
    double sum = 0;
    for (int c = 0; c < 3; ++c) {
        std::vector<std::vector<int>> shownAt(256);
        for (size_t i = 0; i < saved.size(); ++i)
            shownAt[size_t(channel(saved[i], c))].push_back(channel(back[i], c));
        int tone[256] = {};
        int last = -1;
        std::vector<bool> seen(256, false);
        for (int v = 0; v < 256; ++v) {
            std::vector<int>& values = shownAt[size_t(v)];
            if (values.empty())
                continue;
            std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                             values.end());
            tone[v] = values[values.size() / 2];
            if (tone[v] < last)
                fit.rising = false;
            last = tone[v];
            if (!seen[size_t(tone[v])])
                fit.tonesShown += 1;
            seen[size_t(tone[v])] = true;
        }
        for (size_t i = 0; i < saved.size(); ++i) {
            const int e = std::abs(channel(back[i], c) - tone[channel(saved[i], c)]);
            sum += e;
            fit.largestResidue = std::max(fit.largestResidue, e);
        }
    }
    fit.meanResidue = sum / double(3 * saved.size());
    return fit;
}

// Both halves alike but for the turn: raw frames of the region into new windows, shown plainly
// at zoom 1.
void plainHalves(ExperimentRecord& e)
{
    for (int h = 0; h < 2; ++h) {
        e.imageType[h] = ImageRaw;
        e.exposureTime[h] = 0.5;
        e.exposureMode[h] = ExposureTimed;
        e.autoExposure[h] = 0;
        e.reuseWindow[h] = 0;
        e.saveOnClose[h] = 0;
        e.sequenceFrames[h] = 1;
        e.circularBuffer[h] = 0;
        e.shutterOpenMode[h] = 1;
        e.regionChoice[h] = 5;
        e.serialOrigin[h] = e.parallelOrigin[h] = 0;
        e.serialSize[h] = kSerial;
        e.parallelSize[h] = kParallel;
        e.serialBinning[h] = e.parallelBinning[h] = 1;
        e.zoom[h] = 1.0;
        e.fixedDisplayMax[h] = e.fixedDisplayMin[h] = 0;
        e.autoWhiteBalance[h] = e.autoBlackBalance[h] = 0;
        e.sharpen[h] = e.colorMatrixOn[h] = e.scaling5To95[h] = 0;
        e.redChannel[h] = e.greenChannel[h] = e.blueChannel[h] = 1;
        e.display[h].brightness = e.display[h].contrast = e.display[h].saturation = 50;
        e.display[h].tint = 0;
    }
}

void turnHalf(ExperimentRecord& e, SettingsHalf h, const Turn& t)
{
    half(e.rotation, h) = t.rotation;
    half(e.mirrorX, h) = t.mirrorX;
    half(e.mirrorY, h) = t.mirrorY;
}

// The program on the mono or the colour camera, its halves plain; images made, saved and opened
// as the user does it.
class PictureFixture : public qvtest::ProgramFixture {
protected:
    virtual bool colourCamera() const { return false; }
    virtual bool noise() const { return false; }

    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = camerasFile(colourCamera(), noise());
        return o;
    }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_NE(mainFrame(), nullptr);
        ASSERT_EQ(app()->HasColorCamera(), colourCamera());
        plainHalves(app()->m_activeExperiment);
    }

    void turnHalf(SettingsHalf h, const Turn& t) { ::turnHalf(app()->m_activeExperiment, h, t); }

    static CVantorView* viewOf(CVantorDoc* doc)
    {
        return doc && !doc->views().empty() ? dynamic_cast<CVantorView*>(doc->views().front())
                                            : nullptr;
    }

    size_t documentCount() const { return app()->docTemplate()->documents().size(); }

    CVantorView* acquire(double exposure)
    {
        app()->m_activeExperiment.exposureTime[0] = exposure;
        const size_t before = documentCount();
        if (!runCommand(cmd::Acquire))
            return nullptr;
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
        pump();
        return documentCount() == before + 1 ? viewOf(activeDocument()) : nullptr;
    }

    CVantorView* focus()
    {
        if (!qvtest::runForFrames(*this, cmd::Focus))
            return nullptr;
        pump();
        return viewOf(activeDocument());
    }

    // Three acquisitions of different exposures merged as red, green and blue.
    CVantorView* merge()
    {
        for (double t : {0.25, 0.5, 1.0})
            if (!acquire(t))
                return nullptr;
        const size_t before = documentCount();
        fw::ScopedModalHook hook([&](fw::Dialog& d) {
            d.setListIndex(CRgbMergeDlg::IdRedList, 1);
            d.setListIndex(CRgbMergeDlg::IdGreenList, 2);
            d.setListIndex(CRgbMergeDlg::IdBlueList, 3);
            d.onOK();
        });
        if (!runCommand(cmd::MergeRgb) || hook.runs() != 1 || documentCount() != before + 1)
            return nullptr;
        pump();
        return viewOf(activeDocument());
    }

    // Save As in the type, through the file dialog and, for a TIFF, the format dialog, which
    // must offer the type (a grey image is offered no 24-bit TIFF; its writer is tried all the
    // same, with the format chosen directly).
    bool saveAs(CVantorDoc* doc, const std::string& path, Type type)
    {
        const TypeFacts f = facts(type);
        fw::ScopedModalHook hook([&](fw::Dialog& d) {
            auto* format = dynamic_cast<CTiffFormatDlg*>(&d);
            if (!format) {
                d.onCancel();
                return;
            }
            const bool greyImage = !viewOf(doc)->m_bColor;
            if (!(greyImage && type == Type::Tiff24)) {
                EXPECT_TRUE(d.isItemEnabled(CTiffFormatDlg::Id8Bit + f.tiffChoice - 1)) << f.name;
            }
            d.setItemChecked(CTiffFormatDlg::Id8Bit + format->m_nChoice - 1, false);
            d.setItemChecked(CTiffFormatDlg::Id8Bit + f.tiffChoice - 1, true);
            format->m_nChoice = f.tiffChoice;
            format->onOK();
        });
        fileDialogs().choose(path, f.filter);
        const bool saved = doc->SaveImageAs();
        return saved && hook.runs() == (f.tiffChoice ? 1 : 0);
    }

    // File Open of the file with the filter of its type: the new window.
    CVantorView* open(const std::string& path, Type type)
    {
        const size_t before = documentCount();
        fileDialogs().choose(path, facts(type).filter);
        if (!runCommand(cmd::FileOpen))
            return nullptr;
        pump();
        return documentCount() == before + 1 ? viewOf(activeDocument()) : nullptr;
    }

    // The types the image is offered in: a grey image no 24- or 48-bit TIFF (the 24-bit writer
    // is tried too), an image of colours only no 8- or 16-bit TIFF and no raw file.
    static std::vector<Type> typesFor(const CVantorView& view)
    {
        if (!view.m_bColor)
            return {Type::Tiff8, Type::Tiff16, Type::Tiff24, Type::Jpeg, Type::Bmp, Type::Img};
        if (!view.m_pDoc->HasMonoPixels())
            return {Type::Tiff24, Type::Tiff48, Type::Jpeg, Type::Bmp};
        return {Type::Tiff8, Type::Tiff16, Type::Tiff24, Type::Tiff48, Type::Jpeg, Type::Bmp,
                Type::Img};
    }

    // The turn the image of the case is shown by at turn t of the table.
    static int imageCode(const Case& c, const Turn& t)
    {
        switch (c.kind) {
        case Kind::FocusUnturned:
        case Kind::CorrectedFocusUnturned:
            return 0;
        case Kind::FocusOwnTurn:
            return kTurns[5].code;
        default:
            return t.code;
        }
    }

    // Bias and dark frames of the region, so that a Focus run of the colour camera is corrected
    // and shown in colour.
    bool calibrated()
    {
        if (app()->IsBiasValid() && app()->IsDarkValid())
            return true;
        if (!acquire(0.5) || !calibrateAnsweringOk())
            return false;
        app()->closeAllDocuments();
        pump();
        return documentCount() == 0;
    }

    // The image of the case under turn t, in its window.
    CVantorView* makeImage(const Case& c, const Turn& t)
    {
        turnHalf(SettingsAcquire, t);
        turnHalf(SettingsFocus, t);
        switch (c.kind) {
        case Kind::MonoAcquired:
        case Kind::ColourAcquired:
            return acquire(0.5);
        case Kind::Merged:
            return merge();
        case Kind::Focus:
            return focus();
        case Kind::FocusOtherTurn:
            turnHalf(SettingsAcquire, kTurns[(t.code + 3) % 8]);
            return focus();
        case Kind::FocusUnturned:
            turnHalf(SettingsFocus, kTurns[0]);
            // Uncorrected: grey counts on either camera.
            if (CVantorView* view = focus(); view && !view->m_bColor && !view->m_pDoc->m_bColor)
                return view;
            return nullptr;
        case Kind::FocusOwnTurn:
            turnHalf(SettingsFocus, kTurns[5]);
            return focus();
        case Kind::CorrectedFocusUnturned:
            if (!calibrated())
                return nullptr;
            app()->m_activeExperiment.imageType[SettingsFocus] = ImageNormal;
            turnHalf(SettingsFocus, kTurns[0]);
            // Corrected, so shown in colour from its mosaic.
            if (CVantorView* view = focus(); view && view->m_bColor && view->m_pDoc->m_bColor)
                return view;
            return nullptr;
        case Kind::TurnedSinceTaken: {
            CVantorView* taken = acquire(0.5);
            turnHalf(SettingsAcquire, kTurns[(t.code + 3) % 8]);
            return taken;
        }
        case Kind::ReadFrom:
        case Kind::ReadFromTurnedSince: {
            // An acquisition saved in the type and read: the window of the file read (whose
            // picture is the acquisition's), saved again below.
            CVantorView* taken = acquire(0.5);
            if (!taken)
                return nullptr;
            const Window acquired = windowOf(*taken);
            const std::string file = fileName("source", t, c.readFrom);
            if (!saveAs(taken->m_pDoc, file, c.readFrom))
                return nullptr;
            CVantorView* read = open(copyOf(file), c.readFrom);
            if (read)
                expectSameWindow(acquired, windowOf(*read), matchFor(*taken->m_pDoc, c.readFrom),
                                 *taken->m_pDoc, *read->m_pDoc, c.readFrom);
            if (c.kind == Kind::ReadFromTurnedSince)
                turnHalf(SettingsAcquire, kTurns[(t.code + 3) % 8]);
            return read;
        }
        }
        return nullptr;
    }

    std::string fileName(const char* what, const Turn& t, Type type) const
    {
        return programDir() + "/" + what + "-" + std::to_string(t.code) + "-" + facts(type).name +
               facts(type).extension;
    }

    // A copy to open: the saved file is the saved image's own path, which File Open would only
    // bring to the front.
    static std::string copyOf(const std::string& file)
    {
        const std::string copy = file + ".copy" + std::filesystem::path(file).extension().string();
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }

    // How the picture of a document saved in the type comes back.
    static Match matchFor(const CVantorDoc& saved, Type type)
    {
        const bool mosaicCounts = saved.m_bColor && saved.HasMonoPixels() &&
                                  (type == Type::Tiff8 || type == Type::Tiff16 || type == Type::Img);
        if (mosaicCounts &&
            saved.m_nOrientation !=
                orient::halfOrientationCode(saved.m_pApp->m_activeExperiment, SettingsAcquire))
            return Match::AcquireTurn;
        switch (type) {
        case Type::Tiff48:
        case Type::Img:
            return Match::Identical;
        case Type::Tiff16:
        case Type::Tiff8:
            // A colour camera's frame is its mosaic: the grey TIFFs keep its counts.
            if (saved.m_bColor && saved.HasMonoPixels())
                return Match::CameraCounts;
            // Counts of 8 bits go back as they are; camera counts lose their low four bits.
            return type == Type::Tiff16 || saved.m_bEightBitCounts ? Match::Identical : Match::Near;
        case Type::Tiff24:
        case Type::Bmp:
            // A 24-bit file's own pixels go back as they were read.
            return saved.m_bFileRgb8 && saved.m_bColourOnly ? Match::Identical : Match::SameTones;
        case Type::Jpeg:
            return Match::Near;
        }
        return Match::Identical;
    }

    // The reopened window against the saved one: the same shape exactly, and the same picture
    // as the type keeps it (a colour camera's counts for its grey TIFFs).
    void expectSameWindow(const Window& saved, const Window& back, Match match,
                          const CVantorDoc& savedDoc, const CVantorDoc& backDoc, Type type)
    {
        SCOPED_TRACE(matchName(match));
        ASSERT_EQ(back.screen.size(), saved.screen.size());
        if (match == Match::CameraCounts || match == Match::AcquireTurn) {
            // The same counts in the same camera rows; a raw file keeps them a colour mosaic.
            ASSERT_TRUE(savedDoc.HasMonoPixels() && backDoc.HasMonoPixels());
            EXPECT_EQ(backDoc.m_bColor != 0, type == Type::Img);
            EXPECT_EQ(backDoc.CameraRowLength(), savedDoc.CameraRowLength());
            const bool cut = type == Type::Tiff8 && !savedDoc.m_bEightBitCounts;
            const size_t n = saved.screen.size();
            size_t wrong = 0;
            for (size_t i = 0; i < n; ++i) {
                const uint16_t count = savedDoc.m_pFrame[i];
                const uint16_t kept = cut ? uint16_t((count >> 4) & 0xFF) : count;
                wrong += backDoc.m_pFrame[i] != kept ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0u) << "of " << n << " counts";
            if (type == Type::Img) {
                // Every count under its own colour filter: the same colours in camera order.
                ASSERT_EQ(backDoc.m_pRgb.size(), savedDoc.m_pRgb.size());
                size_t unlike = 0;
                for (size_t i = 0; i < n; ++i) {
                    const Rgb48Pixel a = savedDoc.m_pRgb[i], b = backDoc.m_pRgb[i];
                    unlike += a.red != b.red || a.green != b.green || a.blue != b.blue ? 1 : 0;
                }
                EXPECT_EQ(unlike, 0u) << "of " << n << " colours";
            }
            if (match == Match::AcquireTurn) {
                // Turned by the Acquire half, in a window of that shape.
                const int code = orient::halfOrientationCode(app()->m_activeExperiment, SettingsAcquire);
                EXPECT_EQ(back.code, code);
                const bool exchanged = orient::swapsAxes(code);
                EXPECT_EQ(back.width, exchanged ? kParallel : kSerial);
                EXPECT_EQ(back.height, exchanged ? kSerial : kParallel);
                EXPECT_EQ(back.client, QSize(back.width, back.height));
                return;
            }
        }
        EXPECT_EQ(back.width, saved.width);
        EXPECT_EQ(back.height, saved.height);
        EXPECT_EQ(back.client, saved.client);
        EXPECT_EQ(back.frame, saved.frame);
        if (match == Match::CameraCounts)
            return;
        if (match == Match::Identical) {
            size_t wrong = 0;
            for (size_t i = 0; i < saved.screen.size(); ++i)
                wrong += saved.screen[i] != back.screen[i] ? 1 : 0;
            EXPECT_EQ(wrong, 0u) << "of " << saved.screen.size() << " pixels";
            return;
        }
        const ToneFit fit = toneFit(saved.screen, back.screen);
        ASSERT_TRUE(fit.sameSize);
        // Not a picture flattened into a few greys.
        EXPECT_GE(fit.tonesShown, 60);
        if (match == Match::SameTones) {
            // The colour render's rounding moves a channel by one now and then.
            EXPECT_TRUE(fit.rising);
            EXPECT_LE(fit.largestResidue, 1);
            EXPECT_LE(fit.meanResidue, 0.25);
        } else {
            // A colour camera's counts shown grey are a fine check of its filters, which a JPEG
            // blurs more.
            const bool greyMosaic = !savedDoc.m_bColor && savedDoc.HasMonoPixels() &&
                                    savedDoc.m_pApp->HasColorCamera();
            EXPECT_LE(fit.meanResidue, greyMosaic ? kGreyMosaicResidue : kNearResidue);
        }
    }

    // The mean residue a JPEG or an 8-bit TIFF of camera counts stays within (they give about
    // 0.3 to 1.2 here); a picture turned wrongly lies near 10 and above. The JPEG of a colour
    // camera's counts shown grey gives 3.5, turned wrongly or moved by a pixel 12 and above.
    static constexpr double kNearResidue = 3.0;
    static constexpr double kGreyMosaicResidue = 5.0;
};

class ReopenedPicture : public PictureFixture, public ::testing::WithParamInterface<Case> {
protected:
    bool colourCamera() const override { return GetParam().colourCamera; }
};

}  // namespace

TEST_P(ReopenedPicture, SavedInEveryTypeAndOpenedAgain)
{
    const Case& c = GetParam();
    for (const Turn& t : kTurns) {
        SCOPED_TRACE("code " + std::to_string(t.code));
        CVantorView* view = makeImage(c, t);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->m_nOrientation, imageCode(c, t));
        const Window saved = windowOf(*view);
        ASSERT_FALSE(saved.screen.empty());
        ASSERT_EQ(saved.width * saved.height, kSerial * kParallel);
        // The window's shape is the image's, not the smallest frame's.
        const fw::ChildFrame* frame = view->frame();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(saved.client, QSize(saved.width, saved.height));
        for (Type type : typesFor(*view)) {
            SCOPED_TRACE(facts(type).name);
            const std::string file = fileName("saved", t, type);
            ASSERT_TRUE(saveAs(view->m_pDoc, file, type));
            CVantorView* back = open(copyOf(file), type);
            ASSERT_NE(back, nullptr);
            expectSameWindow(saved, windowOf(*back), matchFor(*view->m_pDoc, type),
                             *view->m_pDoc, *back->m_pDoc, type);
            back->m_pDoc->onCloseDocument();
            fw::runPendingDestruction();
        }
        app()->closeAllDocuments();
        pump();
        ASSERT_EQ(documentCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, ReopenedPicture,
    ::testing::Values(Case{"MonoAcquired", Kind::MonoAcquired, false, Type::Tiff16},
                      Case{"ColourAcquired", Kind::ColourAcquired, true, Type::Tiff16},
                      Case{"Merged", Kind::Merged, false, Type::Tiff16},
                      Case{"Focus", Kind::Focus, false, Type::Tiff16},
                      Case{"FocusOtherTurn", Kind::FocusOtherTurn, false, Type::Tiff16},
                      Case{"FocusUnturned", Kind::FocusUnturned, false, Type::Tiff16},
                      Case{"FocusOwnTurn", Kind::FocusOwnTurn, false, Type::Tiff16},
                      Case{"ColourCameraFocusUnturned", Kind::FocusUnturned, true, Type::Tiff16},
                      Case{"CorrectedColourFocusUnturned", Kind::CorrectedFocusUnturned, true,
                           Type::Tiff16},
                      Case{"TurnedSinceTaken", Kind::TurnedSinceTaken, false, Type::Tiff16},
                      Case{"ReadFromTiff8", Kind::ReadFrom, false, Type::Tiff8},
                      Case{"ReadFromTiff16", Kind::ReadFrom, false, Type::Tiff16},
                      Case{"ReadFromImg", Kind::ReadFrom, false, Type::Img},
                      Case{"ReadFromTiff24", Kind::ReadFrom, true, Type::Tiff24},
                      Case{"ReadFromTiff48", Kind::ReadFrom, true, Type::Tiff48},
                      Case{"ReadFromJpeg", Kind::ReadFrom, true, Type::Jpeg},
                      Case{"ReadFromBmp", Kind::ReadFrom, true, Type::Bmp},
                      // Its own 8-bit values, and colours of a 48-bit file, turned since read.
                      Case{"ReadFromTiff8TurnedSince", Kind::ReadFromTurnedSince, false,
                           Type::Tiff8},
                      Case{"ReadFromTiff48TurnedSince", Kind::ReadFromTurnedSince, true,
                           Type::Tiff48}),
    caseName);

namespace {

// Picture files written by the test, each pixel saying where it lies: red its column, green its
// row (the file is narrower and lower than 256).
constexpr int kFileWidth = 241, kFileHeight = 203;

const char* const kPython = "/usr/bin/python3";

// Pixels 0x00RRGGBB as bytes red, green, blue from the top row.
void writeRgb(const std::string& path, const std::vector<uint32_t>& pixels)
{
    std::string bytes;
    for (uint32_t p : pixels)
        bytes += {char(p >> 16), char(p >> 8), char(p)};
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

class PictureFiles : public PictureFixture {
protected:
    static uint32_t placePixel(int x, int y)
    {
        return uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((7 * x + 3 * y) & 0xFF);
    }
};

}  // namespace

// A BMP or 24-bit TIFF written by another program and opened under each of the eight turns of
// the Acquire half shows the file as it is, in a window of its size, and reads out the file's
// own pixel under the cursor.
TEST_F(PictureFiles, APictureFileOpensAsItIsUnderEveryTurn)
{
    std::vector<uint32_t> pixels(size_t(kFileWidth) * kFileHeight);
    for (int y = 0; y < kFileHeight; ++y)
        for (int x = 0; x < kFileWidth; ++x)
            pixels[size_t(y) * kFileWidth + x] = placePixel(x, y);
    const std::string raw = programDir() + "/place.rgb";
    const std::string bmp = programDir() + "/place.bmp", tif = programDir() + "/place.tif";
    writeRgb(raw, pixels);
    ASSERT_EQ(qvtest::run(std::string(kPython) +
                          " -c \"import sys;from PIL import Image;"
                          "i=Image.frombytes('RGB',(" + std::to_string(kFileWidth) + "," +
                          std::to_string(kFileHeight) + "),open(sys.argv[1],'rb').read());"
                          "i.save(sys.argv[2]);i.save(sys.argv[3])\" " +
                          qvtest::q(raw) + " " + qvtest::q(bmp) + " " + qvtest::q(tif)),
              "");

    for (const auto& [file, filter] : {std::pair{bmp, 3}, std::pair{tif, 1}}) {
        for (const Turn& t : kTurns) {
            SCOPED_TRACE(file + " code " + std::to_string(t.code));
            turnHalf(SettingsAcquire, t);
            fileDialogs().choose(file, filter);
            ASSERT_TRUE(runCommand(cmd::FileOpen));
            pump();
            CVantorDoc* doc = activeDocument();
            ASSERT_NE(doc, nullptr);
            ASSERT_EQ(doc->pathName(), file);
            auto* view = dynamic_cast<CVantorView*>(doc->views().front());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->m_nOrientation, t.code);
            EXPECT_EQ(doc->m_nWidth, kFileWidth);
            EXPECT_EQ(doc->m_nHeight, kFileHeight);
            EXPECT_EQ(view->viewport()->size(), QSize(kFileWidth, kFileHeight));

            // Red is a tone of the column alone, rising from left to right, green one of the row
            // (the colour render's rounding moves a channel by one now and then).
            const std::vector<uint32_t> screen = screenOf(*view);
            ASSERT_EQ(screen.size(), pixels.size());
            std::vector<double> column(kFileWidth, 0.0), row(kFileHeight, 0.0);
            for (int y = 0; y < kFileHeight; ++y)
                for (int x = 0; x < kFileWidth; ++x) {
                    const uint32_t p = screen[size_t(y) * kFileWidth + x];
                    column[size_t(x)] += channel(p, 0) / double(kFileHeight);
                    row[size_t(y)] += channel(p, 1) / double(kFileWidth);
                }
            size_t wrong = 0;
            for (int y = 0; y < kFileHeight; ++y)
                for (int x = 0; x < kFileWidth; ++x) {
                    const uint32_t p = screen[size_t(y) * kFileWidth + x];
                    wrong += std::abs(channel(p, 0) - column[size_t(x)]) > 1 ? 1 : 0;
                    wrong += std::abs(channel(p, 1) - row[size_t(y)]) > 1 ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0u);
            for (int x = 1; x < kFileWidth; ++x)
                ASSERT_GE(column[size_t(x)], column[size_t(x) - 1] - 1) << x;
            for (int y = 1; y < kFileHeight; ++y)
                ASSERT_GE(row[size_t(y)], row[size_t(y) - 1] - 1) << y;
            EXPECT_GT(column.back() - column.front(), 50);
            EXPECT_GT(row.back() - row.front(), 50);

            // The readout is the file's pixel where the cursor is.
            for (QPoint at : {QPoint(0, 0), QPoint(kFileWidth - 1, 0), QPoint(3, kFileHeight - 1),
                              QPoint(kFileWidth / 2, kFileHeight / 3)}) {
                view->OnMouseMove(0, at);
                ASSERT_TRUE(view->m_bMouseInside);
                const uint32_t p = placePixel(at.x(), at.y());
                EXPECT_EQ(view->m_wCursorRgb[0], (p >> 16) & 0xFF) << at.x() << "," << at.y();
                EXPECT_EQ(view->m_wCursorRgb[1], (p >> 8) & 0xFF) << at.x() << "," << at.y();
                EXPECT_EQ(view->m_wCursorRgb[2], p & 0xFF) << at.x() << "," << at.y();
            }
            doc->onCloseDocument();
            fw::runPendingDestruction();
        }
    }
}

namespace {

class ColourSequenceFiles : public PictureFixture {
protected:
    bool colourCamera() const override { return true; }
    bool noise() const override { return true; }

    // Frame f of a sequence shown through Sequence Control, as the user picks it.
    static void showFrame(CVantorDoc& doc, int f)
    {
        doc.m_pSequenceDlg->m_nFrameNumber = f;
        doc.m_pSequenceDlg->ShowFrame();
    }
};

}  // namespace

// A colour sequence saved as a 24-bit TIFF under a turn holds each frame's picture as shown;
// opened again, Sequence Control shows every page as its frame was shown, and saving it again
// writes the file it was read from.
TEST_F(ColourSequenceFiles, EveryPageOfATurnedSequenceOpensAsItWasShown)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    e.sequenceFrames[0] = 3;
    for (int code : {1, 6, 3}) {
        const Turn& t = kTurns[code];
        SCOPED_TRACE("code " + std::to_string(code));
        turnHalf(SettingsAcquire, t);
        CVantorView* view = acquire(0.5);
        ASSERT_NE(view, nullptr);
        CVantorDoc* doc = view->m_pDoc;
        ASSERT_EQ(doc->m_nFrames, 3);
        ASSERT_TRUE(doc->m_bSequenceShown && doc->m_pSequenceDlg);
        std::vector<Window> frames;
        for (int f = 0; f < 3; ++f) {
            showFrame(*doc, f);
            frames.push_back(windowOf(*view));
        }
        ASSERT_NE(frames[0].screen, frames[2].screen);
        const std::string file = fileName("sequence", t, Type::Tiff24);
        ASSERT_TRUE(saveAs(doc, file, Type::Tiff24));
        TiffImage tif;
        std::string error;
        ASSERT_EQ(readTiffFile(file, tif, error), TiffRead) << error;
        ASSERT_EQ(tif.frames, 3);
        ASSERT_EQ(tif.width, frames[0].width);
        ASSERT_EQ(tif.height, frames[0].height);

        const std::string copy = copyOf(file);
        CVantorView* back = open(copy, Type::Tiff24);
        ASSERT_NE(back, nullptr);
        CVantorDoc* read = back->m_pDoc;
        ASSERT_EQ(read->m_nFrames, 3);
        ASSERT_TRUE(read->m_bSequenceShown && read->m_pSequenceDlg);
        for (int f : {2, 0, 1}) {
            SCOPED_TRACE("frame " + std::to_string(f));
            showFrame(*read, f);
            expectSameWindow(frames[size_t(f)], windowOf(*back), Match::SameTones, *doc, *read,
                             Type::Tiff24);
        }
        // The pixels read go back as they were, page after page.
        ASSERT_TRUE(runCommand(cmd::FileSave));
        EXPECT_EQ(qvtest::readAll(copy), qvtest::readAll(file));
        EXPECT_EQ(read->m_nCurrentFrame, 1);
        app()->closeAllDocuments();
        pump();
    }
}

// Under a quarter turn with a mirror, independent readers find in the 24-bit files the picture
// as the window showed it, not mirrored, also when the image was itself read from a BMP; the
// 16-bit TIFF holds the camera rows.
TEST_F(PictureFiles, TurnedFilesHoldTheLayoutTheirTypeGivesThem)
{
    const Turn& t = kTurns[5];
    turnHalf(SettingsAcquire, t);
    CVantorView* view = acquire(0.5);
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = view->m_pDoc;
    ASSERT_EQ(doc->m_nWidth, kParallel);
    const Window shown = windowOf(*view);
    const std::vector<uint16_t> rows(doc->m_pFrame, doc->m_pFrame + size_t(kSerial) * kParallel);
    const std::string bmp = fileName("layout", t, Type::Bmp), tif = fileName("layout", t, Type::Tiff24),
                      tif16 = fileName("layout", t, Type::Tiff16);
    ASSERT_TRUE(saveAs(doc, bmp, Type::Bmp));
    ASSERT_TRUE(saveAs(doc, tif, Type::Tiff24));
    ASSERT_TRUE(saveAs(doc, tif16, Type::Tiff16));
    // The BMP read under the same turn and saved again in both 24-bit types.
    CVantorView* read = open(copyOf(bmp), Type::Bmp);
    ASSERT_NE(read, nullptr);
    const std::string again = programDir() + "/again.bmp", againTif = programDir() + "/again.tif";
    ASSERT_TRUE(saveAs(read->m_pDoc, again, Type::Bmp));
    ASSERT_TRUE(saveAs(read->m_pDoc, againTif, Type::Tiff24));

    const std::string picture = programDir() + "/shown.rgb", counts = programDir() + "/rows.u16";
    writeRgb(picture, shown.screen);
    std::ofstream(counts, std::ios::binary)
        .write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size() * 2));
    const std::string out = qvtest::run(
        std::string(kPython) +
        " -c \"import sys,numpy,tifffile;from PIL import Image;"
        "s=numpy.fromfile(sys.argv[1],dtype='u1').reshape(" + std::to_string(shown.height) + "," +
        std::to_string(shown.width) + ",3);"
        "r=numpy.fromfile(sys.argv[2],dtype='<u2').reshape(" + std::to_string(kParallel) + "," +
        std::to_string(kSerial) + ");"
        "print(*[(numpy.array(Image.open(f).convert('RGB'))==s).all() for f in sys.argv[3:7]],"
        "(tifffile.imread(sys.argv[4])==s).all(),(tifffile.imread(sys.argv[7])==r).all())\" " +
        qvtest::q(picture) + " " + qvtest::q(counts) + " " + qvtest::q(bmp) + " " + qvtest::q(tif) +
        " " + qvtest::q(again) + " " + qvtest::q(againTif) + " " + qvtest::q(tif16));
    EXPECT_EQ(out, "True True True True True True\n");
}

namespace {

// Checks files of camera rows with independent readers: tifffile for the TIFFs, the raw file's
// bytes at their offsets (width and height at 264, the pixels from 316). Each check is
// "kind:code:frame:path": kind u8, u16, rgb (the TIFFs) or img; the file's rows turned by the
// code (numpy's turns, as the codes are described) must show the picture of frame `frame` of
// the frames given (every frame, page by page, for -1), in rows as its width and height say.
// Prints True or False per check.
const char* const kRowsCheck = R"(import sys, numpy, tifffile

def show(a, c):
    return [a, numpy.rot90(a, -1), a[::-1], a.swapaxes(0, 1), a[:, ::-1],
            a[::-1, ::-1].swapaxes(0, 1), a[::-1, ::-1], numpy.rot90(a, 1)][c]

frames, code, length, rows, samples = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
held = numpy.fromfile(frames, dtype='<u2').reshape((-1, rows, length) + ((samples,) if samples > 1 else ()))
pictures = [show(f, code) for f in held]
out = []
for spec in sys.argv[6:]:
    kind, turn, frame, path = spec.split(':', 3)
    turn, frame = int(turn), int(frame)
    if kind == 'img':
        b = open(path, 'rb').read()
        w, h = (int(v) for v in numpy.frombuffer(b[264:272], '<i4'))
        pages = numpy.frombuffer(b[316:316 + 2 * w * h], '<u2').reshape(1, h, w)
        sizes = [(w, h)]
    else:
        with tifffile.TiffFile(path) as t:
            sizes = [(p.tags['ImageWidth'].value, p.tags['ImageLength'].value) for p in t.pages]
            pages = numpy.stack([p.asarray() for p in t.pages])
    want = pictures if frame < 0 else [pictures[frame]]
    if kind == 'u8':
        want = [(p >> 4) & 0xFF for p in want]
    good = len(pages) == len(want)
    for page, size, p in zip(pages, sizes, want):
        good = good and page.shape[:2] == (size[1], size[0]) and show(page, turn).shape == p.shape
        good = good and bool((show(page, turn) == p).all())
    out.append(str(good))
print(*out)
)";

class FocusFiles : public PictureFixture {
protected:
    // Frames that differ, so that each page must hold its own.
    bool noise() const override { return true; }

    // Independent readers' verdict on files of the document's frames or colour buffer.
    std::string checkRows(const CVantorDoc& doc, bool colours, std::vector<std::string> checks)
    {
        const std::string script = programDir() + "/rows.py", held = programDir() + "/held.u16";
        std::ofstream(script) << kRowsCheck;
        const size_t pixels = size_t(doc.m_nWidth) * size_t(doc.m_nHeight);
        std::ofstream out(held, std::ios::binary);
        if (colours)
            out.write(reinterpret_cast<const char*>(doc.m_pRgb.data()),
                      std::streamsize(pixels * sizeof(Rgb48Pixel)));
        else
            out.write(reinterpret_cast<const char*>(doc.m_pPixels.data()),
                      std::streamsize(pixels * size_t(doc.m_nFrames) * 2));
        out.close();
        std::string command = std::string(kPython) + " " + qvtest::q(script) + " " +
                              qvtest::q(held) + " " + std::to_string(doc.m_nOrientation) + " " +
                              std::to_string(doc.CameraRowLength()) + " " +
                              std::to_string(doc.CameraRows()) + " " + (colours ? "3" : "1");
        for (const std::string& c : checks)
            command += " " + qvtest::q(c);
        return qvtest::run(command);
    }

    static std::string check(const char* kind, int code, int frame, const std::string& path)
    {
        return std::string(kind) + ":" + std::to_string(code) + ":" + std::to_string(frame) + ":" +
               path;
    }

    static void showFrame(CVantorDoc& doc, int f)
    {
        doc.m_pSequenceDlg->m_nFrameNumber = f;
        doc.m_pSequenceDlg->ShowFrame();
    }
};

class ColourFocusFiles : public FocusFiles {
protected:
    bool colourCamera() const override { return true; }
    bool noise() const override { return false; }
};

}  // namespace

// The three frames of a circular-buffer Focus image whose Focus half turns otherwise than the
// Acquire half, saved while Sequence Control shows them: each page of its 8- and 16-bit TIFFs
// holds its frame, and its raw file the frame shown, in the rows the Acquire half turns into the
// picture the frame showed, as independent readers find them; opened again, every page shows
// as its frame did, in a window of the same shape.
TEST_F(FocusFiles, EveryFrameOfAFocusImageIsStoredInTheRowsTheAcquireHalfTurns)
{
    struct Halves {
        int acquire, focus;
    };
    for (const Halves& h : {Halves{5, 0}, Halves{2, 7}, Halves{1, 1}}) {
        SCOPED_TRACE("Acquire " + std::to_string(h.acquire) + " Focus " + std::to_string(h.focus));
        app()->m_activeExperiment.circularBuffer[SettingsFocus] = 1;
        turnHalf(SettingsAcquire, kTurns[h.acquire]);
        turnHalf(SettingsFocus, kTurns[h.focus]);
        CVantorView* view = focus();
        ASSERT_NE(view, nullptr);
        CVantorDoc* doc = view->m_pDoc;
        ASSERT_EQ(doc->m_nFrames, 3);
        ASSERT_EQ(doc->m_nOrientation, h.focus);
        ASSERT_TRUE(runCommand(cmd::SequenceControl));
        ASSERT_TRUE(doc->m_bSequenceShown);
        std::vector<Window> frames;
        for (int f = 0; f < 3; ++f) {
            showFrame(*doc, f);
            frames.push_back(windowOf(*view));
        }
        ASSERT_NE(frames[0].screen, frames[1].screen);
        ASSERT_NE(frames[1].screen, frames[2].screen);
        showFrame(*doc, 1);

        const std::string tif8 = fileName("focus8", kTurns[h.acquire], Type::Tiff8),
                          tif16 = fileName("focus16", kTurns[h.acquire], Type::Tiff16),
                          img = fileName("focus", kTurns[h.acquire], Type::Img);
        ASSERT_TRUE(saveAs(doc, tif8, Type::Tiff8));
        ASSERT_TRUE(saveAs(doc, tif16, Type::Tiff16));
        ASSERT_TRUE(saveAs(doc, img, Type::Img));
        EXPECT_EQ(doc->m_nCurrentFrame, 1);
        EXPECT_EQ(checkRows(*doc, false,
                            {check("u8", h.acquire, -1, tif8), check("u16", h.acquire, -1, tif16),
                             check("img", h.acquire, 1, img)}),
                  "True True True\n");

        CVantorView* back = open(copyOf(tif16), Type::Tiff16);
        ASSERT_NE(back, nullptr);
        CVantorDoc* read = back->m_pDoc;
        ASSERT_EQ(read->m_nFrames, 3);
        ASSERT_EQ(read->m_nOrientation, h.acquire);
        ASSERT_TRUE(read->m_bSequenceShown && read->m_pSequenceDlg);
        for (int f : {2, 0, 1}) {
            SCOPED_TRACE("frame " + std::to_string(f));
            showFrame(*read, f);
            expectSameWindow(frames[size_t(f)], windowOf(*back), Match::Identical, *doc, *read,
                             Type::Tiff16);
        }
        app()->closeAllDocuments();
        pump();
    }
}

// A corrected colour Focus image, shown in colour from its mosaic, under an unturned Focus half
// and a quarter-turned mirrored Acquire half: its 48-bit TIFF holds the colours in the rows the
// Acquire half turns into the picture shown; its 16-bit TIFF and raw file keep the counts in the
// rows they were taken in, where each lies under its own colour filter.
TEST_F(ColourFocusFiles, TheColoursAreTurnedTheMosaicKeepsItsRows)
{
    ASSERT_TRUE(acquire(0.5));
    ASSERT_TRUE(calibrateAnsweringOk());
    app()->closeAllDocuments();
    pump();
    app()->m_activeExperiment.imageType[SettingsFocus] = ImageNormal;
    turnHalf(SettingsAcquire, kTurns[5]);
    turnHalf(SettingsFocus, kTurns[0]);
    CVantorView* view = focus();
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = view->m_pDoc;
    ASSERT_TRUE(view->m_bColor && doc->m_bColor);
    ASSERT_EQ(doc->m_nOrientation, 0);
    const std::string tif48 = fileName("colour48", kTurns[5], Type::Tiff48),
                      tif16 = fileName("colour16", kTurns[5], Type::Tiff16),
                      img = fileName("colour", kTurns[5], Type::Img);
    ASSERT_TRUE(saveAs(doc, tif48, Type::Tiff48));
    ASSERT_TRUE(saveAs(doc, tif16, Type::Tiff16));
    ASSERT_TRUE(saveAs(doc, img, Type::Img));
    EXPECT_EQ(checkRows(*doc, true, {check("rgb", 5, 0, tif48)}), "True\n");
    EXPECT_EQ(checkRows(*doc, false, {check("u16", 0, 0, tif16), check("img", 0, 0, img)}),
              "True True\n");
    // Still marked as a colour camera's mosaic.
    const std::string bytes = qvtest::readAll(img);
    ASSERT_EQ(bytes.size(), 329u + 2u * kSerial * kParallel);
    EXPECT_EQ(bytes.back(), 1);
}

// A dark file is the camera's rows as taken, which the correction reads, also when the Acquire
// half has turned since; a raw file saved of the same image holds the rows that turn shows as
// the image was shown.
TEST_F(FocusFiles, ADarkFileKeepsTheRowsTheCameraTook)
{
    CVantorView* view = acquire(0.5);
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = view->m_pDoc;
    ASSERT_EQ(doc->m_nOrientation, 0);
    turnHalf(SettingsAcquire, kTurns[3]);
    const auto darkFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(programDir()))
            if (entry.path().filename().string().rfind("zDrk", 0) == 0)
                names.push_back(entry.path().string());
        return names;
    };
    ASSERT_TRUE(darkFiles().empty());
    ASSERT_TRUE(doc->SaveDarkFile());
    const std::vector<std::string> written = darkFiles();
    ASSERT_EQ(written.size(), 1u);
    const std::string img = fileName("turned", kTurns[3], Type::Img);
    ASSERT_TRUE(saveAs(doc, img, Type::Img));
    EXPECT_EQ(checkRows(*doc, false, {check("img", 0, 0, written[0]), check("img", 3, 0, img)}),
              "True True\n");
}
