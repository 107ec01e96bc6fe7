#pragma once
// The histogram file "QVImgHst.csv": the white and black levels of an automatic colour scaling
// and the three channel histograms, one line per level, lines ending with CR LF.
#include "display/ColourLevels.h"

#include <string>

namespace colour {

inline constexpr const char* kHistogramFileName = "QVImgHst.csv";

// The file's text for the levels just found and the L-entry histograms.
std::string histogramFileText(const AutoColourLevels& levels,
                              const ConstColourHistograms& histograms, int32_t nHistogramSize);

// Writes the file into folder (the current directory by default), replacing an older one.
// Returns false, having written nothing, when it cannot be written whole or when a symbolic
// link, a FIFO, a device, a folder or a write-protected file stands under the name.
bool writeHistogramFile(const AutoColourLevels& levels, const ConstColourHistograms& histograms,
                        int32_t nHistogramSize, const std::string& folder = ".");

}  // namespace colour
