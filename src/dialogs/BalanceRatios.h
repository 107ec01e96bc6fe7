#pragma once
// The arithmetic of the Color Balance window: slider positions from the colour-balance ratios
// and the ratios from the positions. Plain functions, no widgets.

namespace balance {

inline constexpr int kSliderMin = 0;
inline constexpr int kSliderMax = 1000;
inline constexpr int kSliderPage = 100;
inline constexpr int kGreenPosition = 500;   // green's position when the window opens

struct SliderPositions {
    int red = 0;
    int green = kGreenPosition;
    int blue = 0;
};

struct Ratios {
    double redGreen = 0.0;
    double blueGreen = 0.0;
    double blueRed = 0.0;
};

// Positions for the ratios in force: red = red/green x 500, blue = blue/green x 500, truncated
// toward zero and kept within 0 to 1000 (an undefined ratio gives 0); green is 500. The
// blue/red ratio does not enter.
SliderPositions positionsFromRatios(double redGreen, double blueGreen);

// The ratios of three positions: r/g, b/g and b/r in double precision. A position of 0 counts
// as 1 wherever it divides, so no ratio is infinite or undefined.
Ratios ratiosFromPositions(int red, int green, int blue);

}  // namespace balance
