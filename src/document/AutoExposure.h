#pragma once
// The arithmetic of the automatic exposure search: one step of the proportional rule
// (CVantorDoc::AutoExposureStep), the cut of a saturated trial, the search's result and the
// Auto Exposure window's text. The trial loop itself (set-up, start, wait, histogram) belongs to
// CVantorDoc::AutoExpose, which calls these between its camera steps:
//
//   exposure = cutSaturatedExposure(exposure, peak, levels);          // before each step
//   r = autoExposureStep({exposure, target, peak, limit, unitsPerSecond}, state);
//   state = r.state; exposure = r.exposureSeconds;                     // the half's new time
//   if (r.newTrialTime) window text = autoExposureText(exposure);
//   ... after the trials: ok = autoExposeSucceeded(state, trialsDone);
#include <cstdint>
#include <string>

enum AutoExposureState : int32_t {
    AutoExpConverged = 0,
    AutoExpSearching = 1,
    AutoExpAtLimit = 2,
    AutoExpFailed = 3,
};

inline constexpr int kAutoExposureMaxTrials = 4;

struct AutoExposureInput {
    double exposureSeconds = 0.0;  // the half's exposure time
    int32_t target = 0;            // the half's intensity target
    int32_t peak = 0;              // the document's peak of that half
    double limitSeconds = 0.0;     // the half's upper exposure limit for automatic exposure
    double unitsPerSecond = 1000.0;// exposure units per second of the camera record
};

struct AutoExposureStepResult {
    AutoExposureState state = AutoExpSearching;
    double exposureSeconds = 0.0;  // the half's exposure time after the step
    bool newTrialTime = false;     // a new time was set: the window shows it
};

// Seconds as whole exposure units, truncated toward zero and kept within 32 bits.
int32_t exposureUnits(double seconds, double unitsPerSecond);

// One step of the search. `state` is the state before the step; a step that sets a new time
// without ending the search leaves it as it is. A camera without a usable unit count
// (unitsPerSecond not positive) fails the step.
AutoExposureStepResult autoExposureStep(const AutoExposureInput& in, AutoExposureState state);

// A peak in the top level of a histogram of `levels` levels with an exposure above 0.079 s:
// the exposure cut to an eighth, so that the next trial is no longer saturated.
double cutSaturatedExposure(double exposureSeconds, int32_t peak, int32_t levels);

// The search's result: converged, or all trials done.
bool autoExposeSucceeded(AutoExposureState state, int trialsDone);

// The Auto Exposure window's text for a trial exposure: "%7.3f" in the C locale.
std::string autoExposureText(double seconds);
