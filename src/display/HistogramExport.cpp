/*
 * Builds the text of the histogram file and writes it whole into a folder. The text holds a line
 * of per-channel highs and a line of lows, then one line per level with the red, green and blue
 * counts.
 */
#include "display/HistogramExport.h"

#include "files/WholeFileWrite.h"

#include <cstdio>

namespace colour {

std::string histogramFileText(const AutoColourLevels& lv, const ConstColourHistograms& h,
                              int32_t levels)
{
    std::string text;
    // 96 bytes hold even a line of four full-width ints (about 50 characters).
    char line[96];
    std::snprintf(line, sizeof line, "Max,%4d,%4d,%4d\r\n", int(lv.wChannelHigh[0]),
                  int(lv.wChannelHigh[1]), int(lv.wChannelHigh[2]));
    text += line;
    std::snprintf(line, sizeof line, "Min,%4d,%4d,%4d\r\n", int(lv.wChannelLow[0]),
                  int(lv.wChannelLow[1]), int(lv.wChannelLow[2]));
    text += line;
    // A level count of zero or less leaves only the two level lines.
    for (int32_t i = 0; i < levels; ++i) {
        std::snprintf(line, sizeof line, "%4d,%7d,%7d,%7d\r\n", int(i), int(h.pHistRed[i]),
                      int(h.pHistGreen[i]), int(h.pHistBlue[i]));
        text += line;
    }
    return text;
}

bool writeHistogramFile(const AutoColourLevels& levels, const ConstColourHistograms& histograms,
                        int32_t nHistogramSize, const std::string& folder)
{
    // Whole or not at all, never through a link or into a FIFO, folder or protected file.
    const std::string text = histogramFileText(levels, histograms, nHistogramSize);
    // The path is the folder, a slash and the fixed name.
    return writeWholeFile(folder + "/" + kHistogramFileName, text.data(), text.size(),
                          WholeFileWrite::Links::Refuse);
}

}  // namespace colour
