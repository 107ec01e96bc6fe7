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
// Returns false, having written nothing, when the file cannot be opened.
bool writeHistogramFile(const AutoColourLevels& levels, const ConstColourHistograms& histograms,
                        int32_t nHistogramSize, const std::string& folder = ".");

}  // namespace colour
