// The colour path end to end: the program with a simulated colour camera acquires an image and
// its window shows the scene's colours; automatic white balance shows a grey target grey; a
// reused window shows frames of a moved region as a new window does.
#include "support/MouseDrag.h"
#include "support/LoopRuns.h"
#include "support/ProgramFixture.h"

#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A colour camera looking at light that is mostly red, less green, little blue: an even light,
// or a seeded pattern of that light; no noise, so that the picture is the same at every run.
std::string colourCamera(const char* scene)
{
    return std::string("camera Bench Colour\n"
                       "chip BENCH-C\n"
                       "serial-text BC-1\n"
                       "size 192 128\n"
                       "color-mode 2\n"
                       "adc-offset 100\n"
                       "noise off\n"
                       "dark-current 0 6\n"
                       "scene ") + scene + "\n"
                       "port Normal\n"
                       "speed 1000 12 1 1 1\n";
}

struct Means {
    double red = 0, green = 0, blue = 0;
};

Means bitmapMeans(const CVantorView& view)
{
    Means m;
    for (uint32_t p : view.m_pDisplayBits) {
        m.red += (p >> 16) & 0xFF;
        m.green += (p >> 8) & 0xFF;
        m.blue += p & 0xFF;
    }
    const double n = double(view.m_pDisplayBits.size());
    m.red /= n;
    m.green /= n;
    m.blue /= n;
    return m;
}

class ColourEndToEnd : public qvtest::ProgramFixture {
protected:
    virtual const char* scene() const { return "flat 3000 1500 400"; }
    virtual double exposure() const { return 1.0; }
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = colourCamera(scene());
        return o;
    }

    // Acquires with the Acquire half's balance flags and returns the new window's view.
    CVantorView* acquire(bool autoWhite, bool autoBlack)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        e.imageType[0] = ImageRaw;
        e.exposureTime[0] = exposure();
        e.autoExposure[0] = 0;
        e.autoWhiteBalance[0] = autoWhite ? 1 : 0;
        e.autoBlackBalance[0] = autoBlack ? 1 : 0;
        e.fixedDisplayMax[0] = e.fixedDisplayMin[0] = 0;
        e.rotation[0] = e.mirrorX[0] = e.mirrorY[0] = 0;
        e.sharpen[0] = 0;
        e.colorMatrixOn[0] = 0;
        e.redChannel[0] = e.greenChannel[0] = e.blueChannel[0] = 1;
        e.display[0].brightness = e.display[0].contrast = e.display[0].saturation = 50;
        e.display[0].tint = 0;
        e.reuseWindow[0] = 0;
        e.shutterOpenMode[0] = 1;   // open for the exposure
        if (!runCommand(cmd::Acquire))
            return nullptr;
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
        CVantorDoc* doc = activeDocument();
        if (!doc || doc->views().empty())
            return nullptr;
        return dynamic_cast<CVantorView*>(doc->views().front());
    }
};

// The same light in a pattern of blobs on a dark ground: a grey target seen in tinted light.
class GreyTargetEndToEnd : public ColourEndToEnd {
protected:
    const char* scene() const override { return "pattern 3000 1500 1000"; }
    double exposure() const override { return 2.5; }
};

}  // namespace

TEST_F(ColourEndToEnd, AcquiredImageShowsTheScenesColours)
{
    ASSERT_TRUE(mainFrame()->m_bColorCamera);
    CVantorView* view = acquire(false, false);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->m_bColor);
    ASSERT_EQ(view->m_pDisplayBits.size(), size_t(192 * 128));
    EXPECT_EQ(view->m_pDoc->m_nState, DocIdle);
    const Means m = bitmapMeans(*view);
    EXPECT_GT(m.red, m.green + 5) << m.red << " " << m.green << " " << m.blue;
    EXPECT_GT(m.green, m.blue + 2) << m.red << " " << m.green << " " << m.blue;
}

TEST_F(GreyTargetEndToEnd, AutomaticWhiteBalanceShowsAGreyTargetGrey)
{
    // Without the balance the tint shows.
    CVantorView* tinted = acquire(false, false);
    ASSERT_NE(tinted, nullptr);
    const Means t = bitmapMeans(*tinted);
    EXPECT_GT(std::abs(t.green - t.red), 0.25 * t.red) << t.red << " " << t.green << " " << t.blue;

    CVantorView* view = acquire(true, true);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, tinted);
    ASSERT_TRUE(view->m_bColor);
    const Means m = bitmapMeans(*view);
    // Each channel is spread between its own black and white level: the tinted light of the
    // target comes out grey (the mosaic samples blue and red more sparsely than green, so the
    // small blobs blur a little differently per channel).
    EXPECT_GT(m.red, 10.0);
    EXPECT_NEAR(m.green, m.red, 0.12 * m.red) << m.red << " " << m.green << " " << m.blue;
    EXPECT_NEAR(m.blue, m.red, 0.15 * m.red) << m.red << " " << m.green << " " << m.blue;
    // The channel levels found are the document's.
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(view->m_pDoc->m_wChannelLow[c], view->m_pDoc->m_wChannelHigh[c]);
    EXPECT_GT(view->m_pDoc->m_wChannelHigh[0], view->m_pDoc->m_wChannelHigh[2]);
}

namespace {

std::string fileText(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The current folder is a temporary one while an object of this class stands.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

}  // namespace

// The histogram file of a colour Acquire with automatic levels: written into the current folder
// as a regular file; anything else under its name is left as it is, and the Acquire goes on at
// once.
TEST_F(ColourEndToEnd, HistogramFileNeverBlocksNorWritesThroughWhatStandsUnderItsName)
{
    enum class Under { Nothing, Fifo, LinkToAnotherFile, Folder, ReadOnlyFile };
    for (const Under under : {Under::Nothing, Under::Fifo, Under::LinkToAnotherFile, Under::Folder,
                              Under::ReadOnlyFile}) {
        SCOPED_TRACE(int(under));
        QTemporaryDir folder;
        const std::string base = folder.path().toStdString() + "/";
        const std::string name = base + "QVImgHst.csv";
        const std::string other = base + "other.txt";
        const std::string kept = "the user's own file\n";
        switch (under) {
        case Under::Nothing:
            break;
        case Under::Fifo:
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            break;
        case Under::LinkToAnotherFile:
            std::ofstream(other, std::ios::binary) << kept;
            ASSERT_EQ(::symlink(other.c_str(), name.c_str()), 0);
            break;
        case Under::Folder:
            ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
            break;
        case Under::ReadOnlyFile:
            std::ofstream(name, std::ios::binary) << kept;
            ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
            break;
        }
        // A writer that waits on the FIFO is let go after 3 s, so that the failure shows.
        std::atomic<bool> done{false};
        std::atomic<size_t> drained{0};
        std::thread rescue([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done || under != Under::Fifo)
                return;
            const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
            char buffer[4096];
            while (fd >= 0 && !done) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    drained += size_t(n);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (fd >= 0)
                ::close(fd);
        });
        const auto start = std::chrono::steady_clock::now();
        CVantorView* view = nullptr;
        {
            const InFolder inFolder(folder.path().toStdString());
            view = acquire(true, true);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        done = true;
        rescue.join();
        ASSERT_NE(view, nullptr);
        EXPECT_LT(seconds, 2.0);
        EXPECT_EQ(drained.load(), 0u);

        struct stat st {};
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        switch (under) {
        case Under::Nothing: {
            ASSERT_TRUE(S_ISREG(st.st_mode));
            const std::string text = fileText(name);
            EXPECT_EQ(text.rfind("Max,", 0), 0u);
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
            break;
        }
        case Under::Fifo:
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            break;
        case Under::LinkToAnotherFile:
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(fileText(other), kept);
            break;
        case Under::Folder:
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_TRUE(std::filesystem::is_empty(name));
            break;
        case Under::ReadOnlyFile:
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(fileText(name), kept);
            break;
        }
        // Nothing else is left in the folder.
        size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            entries += entry.path().filename() != "other.txt";
        EXPECT_EQ(entries, 1u);
        app()->closeAllDocuments();
        pump();
    }
}

namespace {

// Scan and Focus on the colour camera into a 64 x 48 region, each run stopped after a few
// frames; reuse of the active window as the half says.
class ColourReusedWindow : public ColourEndToEnd {
protected:
    struct Origin {
        int serial, parallel;
    };

    void SetUp() override
    {
        ColourEndToEnd::SetUp();
        ExperimentRecord& e = app()->m_activeExperiment;
        for (int h = 0; h < 2; ++h) {
            e.imageType[h] = ImageRaw;
            e.exposureTime[h] = 0.05;
            e.exposureMode[h] = ExposureTimed;
            e.autoExposure[h] = 0;
            e.autoWhiteBalance[h] = e.autoBlackBalance[h] = 0;
            e.fixedDisplayMax[h] = e.fixedDisplayMin[h] = 0;
            e.rotation[h] = e.mirrorX[h] = e.mirrorY[h] = 0;
            e.sharpen[h] = e.colorMatrixOn[h] = 0;
            e.redChannel[h] = e.greenChannel[h] = e.blueChannel[h] = 1;
            e.display[h].brightness = e.display[h].contrast = e.display[h].saturation = 50;
            e.display[h].tint = 0;
            e.saveOnClose[h] = 0;
            e.sequenceFrames[h] = 1;
            e.shutterOpenMode[h] = 1;
            e.zoom[h] = 1.0;
            e.serialBinning[h] = e.parallelBinning[h] = 1;
        }
    }

    // The 64 x 48 region at `o` (a drag may have changed it).
    void place(Origin o, bool reuse)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        for (int h = 0; h < 2; ++h) {
            e.regionChoice[h] = 6;
            e.serialSize[h] = 64;
            e.parallelSize[h] = 48;
            e.serialOrigin[h] = o.serial;
            e.parallelOrigin[h] = o.parallel;
            e.reuseWindow[h] = reuse ? 1 : 0;
        }
    }

    // Runs `command` until a few frames were shown and returns the active view.
    CVantorView* run(int command)
    {
        EXPECT_TRUE(qvtest::runForFrames(*this, command));
        CVantorDoc* doc = activeDocument();
        if (!doc || doc->views().empty())
            return nullptr;
        return dynamic_cast<CVantorView*>(doc->views().front());
    }

    // The region a drag from image pixel (5, 7) to (25, 19) stores in the Acquire half.
    std::vector<int32_t> draggedRegion(CVantorView* view)
    {
        qvtest::drag(view, QPoint(6, 8), QPoint(26, 20));
        const ExperimentRecord& e = app()->m_activeExperiment;
        return {e.serialOrigin[0], e.serialSize[0], e.parallelOrigin[0], e.parallelSize[0]};
    }
};

struct ReuseRun {
    const char* name;
    int command;
    int circular;   // Focus: three frames in a circular buffer
};

}  // namespace

TEST_F(ColourReusedWindow, MovedRegionShowsAsInANewWindow)
{
    const ReuseRun runs[] = {
        {"Scan", cmd::Scan, 0},
        {"Focus, corrected", cmd::Focus, 0},
        {"Focus, circular, corrected", cmd::Focus, 1},
    };
    const Origin moves[] = {{1, 0}, {0, 1}, {1, 1}};
    // A Focus image is shown in colour when it is corrected: bias and dark frames are taken
    // first over a region that holds every moved one.
    ExperimentRecord& e = app()->m_activeExperiment;
    place({0, 0}, false);
    e.serialSize[0] = 65;
    e.parallelSize[0] = 49;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_TRUE(calibrateAnsweringOk());
    app()->closeAllDocuments();
    pump();
    e.imageType[1] = ImageNormal;

    for (const ReuseRun& r : runs) {
        e.circularBuffer[1] = r.circular;
        for (const Origin& to : moves) {
            SCOPED_TRACE(std::string(r.name) + " to " + std::to_string(to.serial) + ", " +
                         std::to_string(to.parallel));
            place({0, 0}, false);
            CVantorView* reused = run(r.command);
            ASSERT_NE(reused, nullptr);
            ASSERT_TRUE(reused->m_bColor);

            place(to, true);
            ASSERT_EQ(run(r.command), reused);
            EXPECT_EQ(reused->m_pDoc->m_nSerialOrigin, to.serial);
            EXPECT_EQ(reused->m_pDoc->m_nParallelOrigin, to.parallel);
            const auto shown = reused->m_pDisplayBits;

            place(to, false);
            CVantorView* fresh = run(r.command);
            ASSERT_NE(fresh, nullptr);
            ASSERT_NE(fresh, reused);
            ASSERT_EQ(fresh->m_pDisplayBits.size(), shown.size());
            EXPECT_TRUE(fresh->m_pDisplayBits == shown);
            const Means m = bitmapMeans(*reused);
            EXPECT_GT(m.red, m.green + 5) << m.red << " " << m.green << " " << m.blue;

            // A region dragged on either window lies at the same place on the chip.
            ASSERT_TRUE(runCommand(cmd::SetRoi));
            const std::vector<int32_t> onFresh = draggedRegion(fresh);
            EXPECT_EQ(onFresh, (std::vector<int32_t>{to.serial + 5, 20, to.parallel + 7, 12}));
            reused->frame()->activateFrame(false);
            pump();
            EXPECT_EQ(draggedRegion(reused), onFresh);
            ASSERT_TRUE(runCommand(cmd::SetRoi));   // off again
            app()->closeAllDocuments();
            pump();
        }
    }
}
