// The histogram file of an automatic colour scaling.
#include "display/ColourDemosaic.h"
#include "display/HistogramExport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace colour;

namespace {

// The file is read in binary, so the CRLF line ends are compared exactly as they were written.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 2 x 2 mosaic through interpolation and scaling at 8 levels.
struct SmallFrame {
    // Eight levels keep the expected file short; every frame value below is under L.
    static constexpr int L = 8;
    std::vector<int32_t> h[3];
    AutoColourLevels levels;

    SmallFrame()
    {
        // Four samples, so each channel's histogram holds four counts in all, as the expected text
        // and the Python check show.
        const std::vector<uint16_t> frame = {5, 3, 2, 7};
        std::vector<Rgb48Pixel> rgb(4);
        for (auto& v : h)
            v.resize(L);
        ColourGeometry g;
        g.nWidth = 2;
        g.nHeight = 2;
        g.nHistogramSize = L;
        demosaicFrame(g, CameraRegion{}, frame.data(), rgb.data(),
                      {h[0].data(), h[1].data(), h[2].data()});
        ColourHalfSettings half;
        half.autoWhiteBalance = true;
        half.autoBlackBalance = true;
        ColourAppState app;
        // Acquire mode is the mode in which autoScaleColour sets writeHistogram, which the first
        // test asserts.
        app.nBadPixelCount = 1;
        app.nMode = kModeAcquire;
        levels = autoScaleColour(g, hists(), half, DisplaySettings{}, app);
    }
    // A read-only view over the same three vectors that demosaicFrame filled.
    ConstColourHistograms hists() const { return {h[0].data(), h[1].data(), h[2].data()}; }
};

// Two lines give each channel's Max and Min, then one line per level 0..7 holds the level and the
// three channel counts, padded to fixed widths and ended by CRLF.
const char* const kExpected =
    "Max,   7,   3,   7\r\n"
    "Min,   5,   2,   0\r\n"
    "   0,      0,      0,      0\r\n"
    "   1,      0,      0,      0\r\n"
    "   2,      0,      3,      0\r\n"
    "   3,      0,      1,      0\r\n"
    "   4,      0,      0,      0\r\n"
    "   5,      4,      0,      0\r\n"
    "   6,      0,      0,      0\r\n"
    "   7,      0,      0,      4\r\n";

}  // namespace

TEST(ColourHistogramFile, ExactTextOfASmallFrame)
{
    const SmallFrame f;
    ASSERT_TRUE(f.levels.writeHistogram);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ASSERT_TRUE(writeHistogramFile(f.levels, f.hists(), SmallFrame::L, folder));
    EXPECT_EQ(readFile(folder + "/QVImgHst.csv"), kExpected);
}

TEST(ColourHistogramFile, ReadsBackWithAnIndependentCsvReader)
{
    const SmallFrame f;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ASSERT_TRUE(writeHistogramFile(f.levels, f.hists(), SmallFrame::L, folder));
    // The script checks that only CRLF ends lines, that the header values are correct, that the
    // levels run 0..7 and that each channel's counts sum to 4.
    const std::string script =
        "import csv,sys\n"
        "data=open(sys.argv[1],'rb').read()\n"
        "lines=data.split(b'\\r\\n')\n"
        "assert lines[-1]==b'' and all(b'\\n' not in l and b'\\r' not in l for l in lines)\n"
        "rows=list(csv.reader(l.decode() for l in lines[:-1]))\n"
        "assert rows[0][0]=='Max' and rows[1][0]=='Min', rows[:2]\n"
        "assert [int(v) for v in rows[0][1:]]==[7,3,7] and [int(v) for v in rows[1][1:]]==[5,2,0]\n"
        "body=[[int(v) for v in r] for r in rows[2:]]\n"
        "assert [r[0] for r in body]==list(range(8)), body\n"
        "assert [sum(r[c] for r in body) for c in (1,2,3)]==[4,4,4]\n";
    const std::string scriptPath = folder + "/check.py";
    std::ofstream(scriptPath) << script;
    // Every path is wrapped in single quotes, so the shell passes it as one argument; QV_PYTHON
    // names the interpreter.
    const std::string cmd = "'" + std::string(QV_PYTHON) + "' '" + scriptPath + "' '" + folder +
                            "/QVImgHst.csv'";
    // std::system returns 0 only when the script exits normally, that is, when every assert held.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(ColourHistogramFile, ReplacesAnOlderFile)
{
    const SmallFrame f;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The old content is longer than the new text, so any leftover tail would show if the file
    // were not truncated.
    std::ofstream(folder + "/QVImgHst.csv") << std::string(5000, 'x');
    ASSERT_TRUE(writeHistogramFile(f.levels, f.hists(), SmallFrame::L, folder));
    EXPECT_EQ(readFile(folder + "/QVImgHst.csv"), kExpected);
}

TEST(ColourHistogramFile, ExactlyLLevelLines)
{
    const int L = 4096;
    std::vector<int32_t> h[3];
    for (auto& v : h)
        v.assign(L, 0);
    h[0][4095] = 1234567;
    AutoColourLevels lv;
    // histogramFileText builds the text without writing a file; the levels are left at their
    // defaults.
    const std::string text = histogramFileText(lv, {h[0].data(), h[1].data(), h[2].data()}, L);
    size_t lines = 0;
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        ++lines;
    // One line per level plus the Max and Min lines.
    EXPECT_EQ(lines, size_t(L) + 2);
    // A count wider than the six-character field is written in full with no padding.
    EXPECT_NE(text.find("\r\n4095,1234567,      0,      0\r\n"), std::string::npos);
}

TEST(ColourHistogramFile, UnopenableFileIsSkipped)
{
    const SmallFrame f;
    QTemporaryDir dir;
    // The folder does not exist, so the write fails and the function reports false.
    const std::string missing = dir.path().toStdString() + "/no/such/folder";
    EXPECT_FALSE(writeHistogramFile(f.levels, f.hists(), SmallFrame::L, missing));
}
