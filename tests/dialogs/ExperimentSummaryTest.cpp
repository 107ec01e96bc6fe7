// The Experiment Definition window's summary, the name cut and the defaults buttons' values,
// without any window.
#include "app/DefaultExperiments.h"
#include "app/ExperimentRecord.h"
#include "camera/CameraState.h"
#include "dialogs/ExperimentDefaults.h"
#include "dialogs/ExperimentSummary.h"
#include "resources/ExperimentDialogStringIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

ExperimentRecord zeroRecord()
{
    ExperimentRecord r;
    // Filling the record with zero bytes makes every field the test does not set read as 0. The
    // Focus half relies on this for "Clear count: 0", "ADC offset: 0" and the shutter delays. The
    // memset over the whole object needs ExperimentRecord to be plain data.
    std::memset(&r, 0, sizeof r);
    return r;
}

CameraState zeroCamera()
{
    CameraState c;
    // fixedCamera() builds on this, so any port it does not fill has a speedCount of 0 and all
    // pixel times 0.
    std::memset(&c, 0, sizeof c);
    return c;
}

// Acquire: a manual exposure with most preferences; Focus: an automatic one with every name
// out of range, no channel and a speed index below 0.
ExperimentRecord fixedRecord()
{
    // The name goes in through setExperimentName before any field is set, and the rest of the
    // record stays zero from zeroRecord().
    ExperimentRecord r = zeroRecord();
    setExperimentName(r, "Fixed");
    // A zoom of 0.75 prints as "75% Zoom". The flags that follow (sharpen, scaling, black balance,
    // save on close) each add one Preferences line.
    r.zoom[0] = 0.75;
    r.sharpen[0] = 1;
    r.scaling5To95[0] = 1;
    r.autoBlackBalance[0] = 1;
    r.saveOnClose[0] = 1;
    // With red and blue set and green left at 0, the channel line reads "Red  Blue  ", each name
    // followed by two spaces.
    r.redChannel[0] = 1;
    r.blueChannel[0] = 1;
    r.imageType[0] = ImageNormal;
    // Exposure mode 5 is the last name in the exposure mode table, "Variable Timed Mode". With
    // autoExposure[0] left at 0, the exposure is shown as manual with its time.
    r.exposureMode[0] = 5;
    // 0.1 prints as "  0.100 seconds", three decimals in a field seven characters wide.
    r.exposureTime[0] = 0.1;
    r.autoExposureLimit[0] = 9.0;   // not shown for a manual exposure
    r.intensityTarget[0] = 1234;    // nor this
    r.sequenceFrames[0] = 3;
    r.clearCount[0] = 2;
    // Clearing mode 4 prints as "Pre & Post-Sequence" and clocking mode 2 as "MPP", read by index
    // from their name tables.
    r.clearingMode[0] = 4;
    r.clockingMode[0] = 2;
    r.adcOffset[0] = 100;
    // -25.0 prints as "-25.00", two decimals in a field six wide.
    r.setPoint[0] = -25.0;
    r.shutterOpenDelay[0] = 10;
    r.shutterCloseDelay[0] = 20;
    // Shutter open mode 1 prints as "Pre-exposure". shutterFlag[0] stays 0, which prints "Shutter
    // state: closed".
    r.shutterOpenMode[0] = 1;
    // Port 0 is shown one-based as "Readout Port: 1". Speed index 1 on that port has a pixel time
    // of 500 in fixedCamera(), which gives "Speed: 2000 kHz".
    r.readoutPort[0] = 0;
    r.speedIndex[0] = 1;
    r.gainIndex[0] = 2;
    // Region choice 6 is "Full CCD". The origins stay 0, so the table shows 0 and 0 beside the
    // sizes 1392 and 1040.
    r.regionChoice[0] = 6;
    r.serialBinning[0] = 1;
    r.parallelBinning[0] = 2;
    r.eliminateFringe[0] = 1;
    r.serialSize[0] = 1392;
    r.parallelSize[0] = 1040;
    r.display[0].brightness = 50;
    // Brightness, contrast and saturation print as 100 minus the stored value, so 50, 40 and 45
    // become 50%, 60% and 55%. Tint prints as stored, -10%.
    r.display[0].contrast = 40;
    r.display[0].saturation = 45;
    r.display[0].tint = -10;

    r.zoom[1] = 0.25;
    r.reuseWindow[1] = 1;
    r.circularBuffer[1] = 1;
    // Image type 9 and exposure mode -1 are both outside their tables, so each prints "?".
    r.imageType[1] = 9;
    r.exposureMode[1] = -1;
    // Automatic exposure swaps the time line for "Intensity Target" and "Upper Limit". The limit
    // of 1.0 prints as "  1.000 seconds".
    r.autoExposure[1] = 1;
    r.intensityTarget[1] = 2000;
    r.autoExposureLimit[1] = 1.0;
    r.exposureTime[1] = 0.5;        // not shown for an automatic exposure
    r.sequenceFrames[1] = 1;
    // Clearing mode 7 is past the six clearing names, clocking mode 8 is past the eight clocking
    // names, and shutter mode 5 is past the five shutter names. All three print "?".
    r.clearingMode[1] = 7;
    r.clockingMode[1] = 8;
    r.setPoint[1] = 5.5;
    r.shutterOpenMode[1] = 5;
    // A shutterFlag of 1 prints "Shutter state: open".
    r.shutterFlag[1] = 1;
    r.readoutPort[1] = 1;
    // A speed index of -1 gives "Speed: 0 kHz" instead of reading a pixel time.
    r.speedIndex[1] = -1;
    r.gainIndex[1] = 1;
    // Region choice 0 is "Central region". eliminateFringe[1] stays 0, so the Focus half has no
    // "Eliminate fringe" line.
    r.regionChoice[1] = 0;
    r.serialBinning[1] = 2;
    r.parallelBinning[1] = 2;
    r.serialOrigin[1] = 348;
    r.parallelOrigin[1] = 260;
    r.serialSize[1] = 696;
    r.parallelSize[1] = 520;
    r.display[1].brightness = 0;
    r.display[1].contrast = 100;
    r.display[1].saturation = 100;
    // Brightness 0 shows as 100%, and contrast and saturation of 100 show as 0%. A tint of 180
    // shows as 180%.
    r.display[1].tint = 180;
    return r;
}

CameraState fixedCamera()
{
    CameraState c = zeroCamera();
    // Pixel times are in nanoseconds, and the kHz value is 1,000,000 divided by the pixel time. So
    // 1000 gives 1000 kHz, 500 gives 2000 kHz, and 300 gives 3333 kHz, truncated.
    c.ports[0].speedCount = 2;
    c.ports[0].speeds[0].pixelTime = 1000;
    c.ports[0].speeds[1].pixelTime = 500;
    c.ports[1].speedCount = 1;
    c.ports[1].speeds[0].pixelTime = 300;
    return c;
}

}  // namespace

// Each test of the summary builds its record from fixedRecord() and its camera from fixedCamera(),
// so every line of the expected string can be traced back to a field set below or left at 0. In
// each record array, index 0 is the Acquire half and index 1 is the Focus half, which is the order
// the summary prints them in.
TEST(ExperimentSummary, BothHalvesAsWorkedOutByHand)
{
    // Every line ends in CRLF, and the halves are separated by a blank line. The literal is closed
    // after each \xb0 escape, so the following C is not read as one more hex digit of that escape.
    const std::string expected =
        // Acquire
        "Camera Properties - Acquire:\r\n\r\n"
        "\tPreferences:\r\n\t\t75% Zoom\r\n\t\tSharpen\r\n\t\t5% - 95% Scaling"
        "\r\n\t\tAuto Black Balance\r\n\t\tSave On Close\r\n\r\n"
        "\tRGB Channel Selection:\r\n\t\tRed  Blue  \r\n\r\n"
        "\tNormal Image\r\n\tVariable Timed Mode\r\n\tManual Exposure\r\n"
        "\tExposure Time: \t  0.100 seconds\r\n\r\n"
        "\tSequence Frame Count: 3\r\n"
        "\tClear count: 2\r\n\tClearing mode: Pre & Post-Sequence\r\n\r\n"
        "\tClocking mode: MPP\r\n\tADC offset: 100\r\n"
        "\tTemperature set point: -25.00 \xc2\xb0" "C\r\n\r\n"
        "\tOpen shutter delay: 10 mS\r\n\tClose shutter delay: 20 mS\r\n"
        "\tOpen shutter mode: Pre-exposure\r\n\tShutter state: closed\r\n\r\n"
        "\tReadout Port: 1\r\n\tSpeed: 2000 kHz\r\n\tGain: 2\r\n\r\n"
        "\tFull CCD\r\n\tSerial binning: 1\r\n\tParallel binning: 2\r\n\tEliminate fringe\r\n\r\n"
        "\t\tOrigin\tSize\r\n\tSerial:\t 0\t 1392\r\n\tParallel:\t 0\t 1040\r\n\r\n"
        "\tDisplay:\r\nBrightness, Contrast, Saturation, Tint:\r\n"
        "\t 50%,\t 60%,\t 55%,\t-10%\r\n\r\n"
        // Focus
        "Camera Properties - Focus:\r\n\r\n"
        "\tPreferences:\r\n\t\t25% Zoom\r\n\t\tReuse Window\r\n\t\tCircular Buffer\r\n\r\n"
        "\tNo channels selected\r\n\r\n"
        "\t?\r\n\t?\r\n\tAuto Exposure\r\n\tIntensity Target: \t2000\r\n"
        "\tUpper Limit: \t  1.000 seconds\r\n\r\n"
        "\tSequence Frame Count: 1\r\n"
        "\tClear count: 0\r\n\tClearing mode: ?\r\n\r\n"
        "\tClocking mode: ?\r\n\tADC offset: 0\r\n"
        "\tTemperature set point:   5.50 \xc2\xb0" "C\r\n\r\n"
        "\tOpen shutter delay: 0 mS\r\n\tClose shutter delay: 0 mS\r\n"
        "\tOpen shutter mode: ?\r\n\tShutter state: open\r\n\r\n"
        "\tReadout Port: 2\r\n\tSpeed: 0 kHz\r\n\tGain: 1\r\n\r\n"
        "\tCentral region\r\n\tSerial binning: 2\r\n\tParallel binning: 2\r\n\r\n"
        "\t\tOrigin\tSize\r\n\tSerial:\t 348\t 696\r\n\tParallel:\t 260\t 520\r\n\r\n"
        "\tDisplay:\r\nBrightness, Contrast, Saturation, Tint:\r\n"
        "\t100%,\t  0%,\t  0%,\t180%\r\n\r\n";
    // The whole text is compared at once, so any extra, missing or reordered line fails this test.
    EXPECT_EQ(ExperimentSummary(fixedRecord(), fixedCamera()), expected);
}

TEST(ExperimentSummary, EveryNameOfEveryTableAndOneBeyondEachEnd)
{
    // first is the resource id of a table's first name, and count is the number of names in that
    // table.
    struct Table {
        int first, count;
        std::vector<std::string> names;
    };
    const Table tables[] = {
        {res::IDS_IMAGE_TYPE_FIRST, res::kImageTypeNames,
         {"Normal Image", "Raw (uncorrected) Image", "Dark Image", "Bias Image"}},
        {res::IDS_EXPOSURE_MODE_FIRST, res::kExposureModeNames,
         {"Timed Mode", "Strobed Mode", "Bulb Mode", "Trigger First Mode", "Flash Mode",
          "Variable Timed Mode"}},
        {res::IDS_CLEARING_MODE_FIRST, res::kClearingModeNames,
         {"Never", "Pre-exposure", "Pre-sequence", "Post-sequence", "Pre & Post-Sequence",
          "Pre-exposure & Post-sequence"}},
        {res::IDS_CLOCKING_MODE_FIRST, res::kClockingModeNames,
         {"Normal", "Frame Transfer", "MPP", "Frame Transfer MPP", "Alternate Normal",
          "Alternate Frame Transfer", "Alternate MPP", "Alternate Frame Transfer MPP"}},
        {res::IDS_SHUTTER_MODE_FIRST, res::kShutterModeNames,
         {"Never", "Pre-exposure", "Pre-sequence", "Pre-trigger", "No change"}},
        {res::IDS_REGION_CHOICE_FIRST, res::kRegionChoiceNames,
         {"Central region", "Top-left quadrant", "Top-right quadrant", "Bottom-left quadrant",
          "Bottom-right quadrant", "Region of interest", "Full CCD"}},
    };
    for (const Table& t : tables) {
        // This makes sure the names written here and the resource count agree before any index is
        // looked up.
        ASSERT_EQ(int(t.names.size()), t.count);
        for (int v = 0; v < t.count; ++v)
            EXPECT_EQ(SummaryName(t.first, t.count, v), t.names[size_t(v)]) << t.first << " " << v;
        // One below the start, one past the end and a value far past the end must all give "?".
        EXPECT_EQ(SummaryName(t.first, t.count, -1), "?");
        EXPECT_EQ(SummaryName(t.first, t.count, t.count), "?");
        EXPECT_EQ(SummaryName(t.first, t.count, 1 << 30), "?");
    }
}

TEST(ExperimentSummary, EveryImageTypeInTheExposurePieceOfBothHalves)
{
    const char* names[] = {"Normal Image", "Raw (uncorrected) Image", "Dark Image", "Bias Image", "?"};
    // Type 4 is one past the four image names, so its expected name is "?".
    for (int type = 0; type <= 4; ++type) {
        ExperimentRecord r = fixedRecord();
        r.imageType[0] = r.imageType[1] = type;
        // Exposure mode 1 makes the Focus piece show "Strobed Mode" in place of the "?" it would
        // get from -1.
        r.exposureMode[1] = 1;
        const std::string s = ExperimentSummary(r, fixedCamera());
        const std::string acquire = std::string("\t") + names[type] +
                                    "\r\n\tVariable Timed Mode\r\n\tManual Exposure\r\n";
        const std::string focus = std::string("\t") + names[type] +
                                  "\r\n\tStrobed Mode\r\n\tAuto Exposure\r\n";
        const size_t focusStart = s.find("Camera Properties - Focus:");
        ASSERT_NE(focusStart, std::string::npos);
        // The Acquire piece must appear before the Focus heading, and the Focus piece is searched
        // for only from that heading on. This ties each piece to its own half.
        EXPECT_LT(s.find(acquire), focusStart) << type;
        EXPECT_NE(s.find(focus, focusStart), std::string::npos) << type;
    }
}

TEST(ExperimentSummary, ZoomTruncatesSetPointKeepsItsWidthAndSpeedsNeverDivideByZero)
{
    const CameraState cam = fixedCamera();
    struct Case {
        double zoom;
        const char* zoomLine;
    };
    for (const Case& c : {Case{0.75, "\t\t75% Zoom"}, Case{1.0, "\t\t100% Zoom"},
                          Case{0.299, "\t\t29% Zoom"}, Case{2.0, "\t\t200% Zoom"}}) {
        ExperimentRecord r = fixedRecord();
        r.zoom[0] = c.zoom;
        EXPECT_NE(ExperimentSummary(r, cam).find(std::string(c.zoomLine) + "\r\n"), std::string::npos)
            << c.zoom;
    }
    ExperimentRecord r = fixedRecord();
    r.setPoint[0] = -125.456;
    // -125.456 rounds to -125.46. That is seven characters, more than the six-wide field, so no
    // padding is added after "point: ".
    EXPECT_NE(ExperimentSummary(r, cam).find("point: -125.46 \xc2\xb0"), std::string::npos);

    // Pixel times: 300 ns gives 3333 kHz; a speed past the table, a port past the record and
    // a pixel time of 0 give 0.
    EXPECT_EQ(SummarySpeedKhz(cam, 1, 0), 3333);
    // 1,000,000 / 1000 = 1000 kHz.
    EXPECT_EQ(SummarySpeedKhz(cam, 0, 0), 1000);
    // Speed index 2 equals port 0's speedCount of 2, so it is already past the table.
    EXPECT_EQ(SummarySpeedKhz(cam, 0, 2), 0);
    EXPECT_EQ(SummarySpeedKhz(cam, 0, kMaxSpeeds), 0);
    EXPECT_EQ(SummarySpeedKhz(cam, kMaxPorts, 0), 0);
    EXPECT_EQ(SummarySpeedKhz(cam, -1, 0), 0);
    EXPECT_EQ(SummarySpeedKhz(cam, 0, -1), 0);
}

TEST(ExperimentSummary, ChannelPieceForEachSelection)
{
    struct Case {
        int red, green, blue;
        const char* piece;
    };
    for (const Case& c : {Case{1, 1, 1, "\tRGB Channel Selection:\r\n\t\tRed  Green  Blue  \r\n\r\n"},
                          Case{0, 1, 0, "\tRGB Channel Selection:\r\n\t\tGreen  \r\n\r\n"},
                          Case{0, 0, 0, "\tNo channels selected\r\n\r\n"}}) {
        ExperimentRecord r = fixedRecord();
        r.redChannel[0] = c.red;
        r.greenChannel[0] = c.green;
        r.blueChannel[0] = c.blue;
        const std::string s = ExperimentSummary(r, fixedCamera());
        // "\t\tSave On Close\r\n\r\n" is 2 + 13 + 4 = 19 characters, so the channel piece must
        // start right after it.
        EXPECT_EQ(s.find(c.piece), s.find("\t\tSave On Close\r\n\r\n") + 19) << c.piece;
    }
}

TEST(ExperimentName, CutToThirtyNineBytesOnACharacterBoundary)
{
    const std::string e = "\xc3\xa9";               // é, 2 bytes
    const std::string euro = "\xe2\x82\xac";        // €, 3 bytes
    struct Case {
        std::string typed, stored;
    };
    // The strings are 37, 38 and 39 single-byte letters, so a multi-byte character appended to
    // them ends just before, at or past byte 39.
    const std::string a38(38, 'a'), a39(39, 'a'), a37(37, 'a');
    const Case cases[] = {
        {"Live cells", "Live cells"},
        {a39, a39},
        {a39 + "b", a39},
        {a38 + e, a38},                      // é would end at byte 40
        {a37 + e + "x", a37 + e},            // é ends at byte 39
        {a37 + euro, a37},
        {a38 + "\xff" + "zz", a38 + "\xff"}, // a stray byte counts as one
        {"", ""},
    };
    for (const Case& c : cases) {
        ExperimentRecord r = zeroRecord();
        // Filling the buffer with 'Q' first makes any byte the store failed to overwrite or
        // terminate show up in the result.
        std::memset(r.name, 'Q', sizeof r.name);
        StoreExperimentName(r, c.typed);
        // The stored name holds at most 39 bytes. A character is kept only if its last byte fits
        // within them, and byte 39 is always the terminator.
        EXPECT_EQ(std::string(experimentName(r)), c.stored) << c.typed;
        EXPECT_EQ(r.name[39], '\0');
    }
    // "ab" plus the 3-byte character is 5 bytes. With a limit of 4, the character does not fit and
    // is dropped whole.
    EXPECT_EQ(Utf8Prefix("ab" + euro, 4), "ab");
    EXPECT_EQ(Utf8Prefix("ab" + euro, 5), "ab" + euro);
    // The two bytes do not form a complete sequence, so each counts as one byte and both fit in 5.
    EXPECT_EQ(Utf8Prefix("\xe2\x82", 5), "\xe2\x82");   // a cut-off sequence: two single bytes
}

TEST(ExperimentDefaults, EachSetWritesItsFieldsAndLeavesTheRest)
{
    struct Expect {
        ExperimentDefaultSet set;
        double time[2], limit[2];
        int scaling, white, black, binFocus;
    };
    // General and Brightfield differ only in the Focus binning, 2 against 1. Fluorescence has
    // longer times and limits, turns off scaling and auto white, and turns on auto black.
    const Expect sets[] = {
        {ExperimentDefaultSet::General, {0.1, 0.02}, {1.0, 0.5}, 1, 1, 0, 2},
        {ExperimentDefaultSet::Brightfield, {0.1, 0.02}, {1.0, 0.5}, 1, 1, 0, 1},
        {ExperimentDefaultSet::Fluorescence, {1.0, 0.25}, {6.0, 1.0}, 0, 0, 1, 1},
    };
    for (const Expect& x : sets) {
        // A record with every byte set, so that each field written shows.
        ExperimentRecord r;
        // A 0x5A byte in every field makes both kinds of change visible: anything written differs
        // from that pattern, and anything skipped keeps it.
        std::memset(&r, 0x5A, sizeof r);
        setExperimentName(r, "Mine");
        // The copy is taken after the name is set, so the name comparison below checks that the
        // defaults leave it alone.
        const ExperimentRecord before = r;
        // 4095 is the white level: each channel's white, monoWhite and every display white below
        // must equal it.
        ApplyExperimentDefaultSet(r, x.set, 4095);
        SCOPED_TRACE(int(x.set));
        // The intensity target is 3000 for Acquire and 2000 for Focus.
        EXPECT_EQ(r.intensityTarget[0], 3000);
        EXPECT_EQ(r.intensityTarget[1], 2000);
        for (int m = 0; m < 2; ++m) {
            EXPECT_EQ(r.imageType[m], ImageRaw);
            EXPECT_EQ(r.exposureMode[m], 0);
            EXPECT_EQ(r.autoExposure[m], 1);
            EXPECT_EQ(r.exposureTime[m], x.time[m]);
            EXPECT_EQ(r.autoExposureLimit[m], x.limit[m]);
            EXPECT_EQ(r.sequenceFrames[m], 1);
            EXPECT_EQ(r.zoom[m], 0.5);
            EXPECT_EQ(r.sharpen[m], 0);
            EXPECT_EQ(r.scaling5To95[m], x.scaling);
            EXPECT_EQ(r.autoWhiteBalance[m], x.white);
            EXPECT_EQ(r.autoBlackBalance[m], x.black);
            EXPECT_EQ(r.reuseWindow[m], 0);
            EXPECT_EQ(r.saveOnClose[m], 1);
            EXPECT_EQ(r.redChannel[m] + r.greenChannel[m] + r.blueChannel[m], 3);
            EXPECT_EQ(r.fixedDisplayMin[m] + r.fixedDisplayMax[m] + r.colorMatrixOn[m], 0);
            EXPECT_EQ(r.rotation[m] + r.mirrorX[m] + r.mirrorY[m], 0);
            // Acquire gets region 6, "Full CCD", with binning 1. Focus gets region 0, "Central
            // region", with the set's binning.
            EXPECT_EQ(r.regionChoice[m], m == 0 ? 6 : 0);
            EXPECT_EQ(r.parallelBinning[m], m == 0 ? 1 : x.binFocus);
            EXPECT_EQ(r.serialBinning[m], m == 0 ? 1 : x.binFocus);
            // The circular buffer is off for Acquire and on for Focus.
            EXPECT_EQ(r.circularBuffer[m], m);
            const DisplaySettings& d = r.display[m];
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(d.black[c], 0);
                EXPECT_EQ(d.white[c], 4095);
            }
            EXPECT_EQ(d.brightness, 50);
            EXPECT_EQ(d.contrast, 50);
            EXPECT_EQ(d.saturation, 45);
            EXPECT_EQ(d.tint, 0);
            EXPECT_EQ(d.monoBlack, 0);
            EXPECT_EQ(d.monoWhite, 4095);
            EXPECT_EQ(d.channelMask, 7);
        }
        // Left as they were: name, colour matrix, fringe, shutter, the camera fields and the
        // complete-from-camera flag.
        EXPECT_EQ(std::memcmp(r.name, before.name, sizeof r.name), 0);
        EXPECT_EQ(std::memcmp(r.colorMatrix, before.colorMatrix, sizeof r.colorMatrix), 0);
        // This compares the raw bytes of a whole field, so an array field is checked for both
        // halves at once.
        auto same = [&](const auto& field, const auto& old) {
            return std::memcmp(&field, &old, sizeof field) == 0;
        };
        EXPECT_TRUE(same(r.eliminateFringe, before.eliminateFringe));
        EXPECT_TRUE(same(r.shutterOpenMode, before.shutterOpenMode));
        EXPECT_TRUE(same(r.shutterFlag, before.shutterFlag));
        EXPECT_TRUE(same(r.shutterOpenDelay, before.shutterOpenDelay));
        EXPECT_TRUE(same(r.readoutPort, before.readoutPort));
        EXPECT_TRUE(same(r.speedIndex, before.speedIndex));
        EXPECT_TRUE(same(r.gainIndex, before.gainIndex));
        EXPECT_TRUE(same(r.adcOffset, before.adcOffset));
        EXPECT_TRUE(same(r.setPoint, before.setPoint));
        EXPECT_TRUE(same(r.serialOrigin, before.serialOrigin));
        EXPECT_TRUE(same(r.parallelSize, before.parallelSize));
        EXPECT_TRUE(same(r.clearCount, before.clearCount));
        EXPECT_TRUE(same(r.clockingMode, before.clockingMode));
        EXPECT_TRUE(same(r.multiplicationGain, before.multiplicationGain));
        EXPECT_TRUE(same(r.completeFromCamera, before.completeFromCamera));
        EXPECT_TRUE(same(r.reserved1, before.reserved1));
        EXPECT_TRUE(same(r.reserved2, before.reserved2));
    }
}

TEST(ExperimentDefaults, ANewExperimentTakesTheCameraFieldsAndTheWholeChipAtOrigin0)
{
    // Only the camera fields read below are set, on top of fixedCamera().
    CameraState cam = fixedCamera();
    cam.currentPort = 1;
    cam.speedIndex[1] = 3;
    cam.gainIndex[1] = 4;
    cam.adcOffset = 321;
    cam.ccdWidth = 1392;
    cam.ccdHeight = 1040;
    // The camera's current region is not at the origin, but the new experiment still gets origin 0
    // and the whole chip size with region choice 6.
    cam.region = CameraRegion{348, 696, 1, 260, 520, 1};   // the last region, off the origin
    // The set point is stored in hundredths: -5000 becomes -50.0.
    cam.setpointLower = -5000;
    cam.clearCount = 7;
    cam.clearingMode = 2;
    cam.clockingMode = 3;
    cam.multGainCurrent = 99;
    ExperimentRecord r;
    std::memset(&r, 0x33, sizeof r);
    const ExperimentRecord before = r;
    FillNewExperimentFromCamera(r, cam);
    for (int m = 0; m < 2; ++m) {
        // The current port, and that port's speed and gain index, go into both halves.
        EXPECT_EQ(r.readoutPort[m], 1);
        EXPECT_EQ(r.speedIndex[m], 3);
        EXPECT_EQ(r.gainIndex[m], 4);
        EXPECT_EQ(r.adcOffset[m], 321);
        EXPECT_EQ(r.serialSize[m], 1392);
        EXPECT_EQ(r.parallelSize[m], 1040);
        EXPECT_EQ(r.serialOrigin[m], 0);
        EXPECT_EQ(r.parallelOrigin[m], 0);
        EXPECT_EQ(r.regionChoice[m], 6);
        EXPECT_EQ(r.setPoint[m], -50.0);
        EXPECT_EQ(r.clearCount[m], 7);
        EXPECT_EQ(r.clearingMode[m], 2);
        EXPECT_EQ(r.clockingMode[m], 3);
        EXPECT_EQ(r.multiplicationGain[m], 99);
    }
    // Fields the camera does not supply keep the 0x33 pattern.
    EXPECT_EQ(std::memcmp(r.exposureTime, before.exposureTime, sizeof r.exposureTime), 0);
    EXPECT_EQ(std::memcmp(r.serialBinning, before.serialBinning, sizeof r.serialBinning), 0);
    EXPECT_EQ(std::memcmp(r.shutterOpenDelay, before.shutterOpenDelay, sizeof r.shutterOpenDelay), 0);

    // A port number past the record reads port 0.
    cam.currentPort = 9;
    // The speed index is read from port 0's slot and written into both halves, which is why index
    // 1 is checked here.
    cam.speedIndex[0] = 1;
    FillNewExperimentFromCamera(r, cam);
    EXPECT_EQ(r.readoutPort[0], 0);
    EXPECT_EQ(r.speedIndex[1], 1);
}
