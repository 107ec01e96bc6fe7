/*
 * Fills experiment records. A name is cut to whole UTF-8 sequences that fit the record's name
 * field. A new experiment takes its values from the camera state. A default set copies chosen
 * fields from one of the records built by CreateDefaultExperiments. Only the listed fields are
 * overwritten; the record's other fields, its name among them, keep their values.
 */
#include "dialogs/ExperimentDefaults.h"

#include "app/DefaultExperiments.h"
#include "app/ExperimentRecord.h"
#include "camera/CameraState.h"

#include <cstring>
#include <memory>

std::string Utf8Prefix(std::string_view name, size_t maxBytes)
{
    size_t end = 0;
    while (end < name.size()) {
        const auto lead = static_cast<unsigned char>(name[end]);
        // The lead byte gives the length: 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4; a
        // continuation byte or any other lead counts as 1.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                           : (lead >> 3) == 0x1E  ? 4 : 1;
        // A sequence cut short or with a bad continuation byte: its lead byte stands alone.
        if (end + length > name.size())
            length = 1;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(name[end + k]) & 0xC0) != 0x80)
                length = 1;
        // Stops before a sequence that would cross maxBytes, so a valid multibyte character is
        // never split. Example: "añb" with maxBytes 2 keeps "a", since ñ would take bytes 1 and 2.
        if (end + length > maxBytes)
            break;
        end += length;
    }
    return std::string(name.substr(0, end));
}

void StoreExperimentName(ExperimentRecord& record, std::string_view name)
{
    setExperimentName(record, Utf8Prefix(name, sizeof(record.name) - 1));
}

void FillNewExperimentFromCamera(ExperimentRecord& record, const CameraState& cam)
{
    FillRecordFromCamera(record, cam, 0, 0, cam.setpointLower);
}

void ApplyExperimentDefaultSet(ExperimentRecord& record, ExperimentDefaultSet set,
                               uint16_t whiteLevel)
{
    struct Table {
        ExperimentSlots slots;
    };
    auto table = std::make_unique<Table>();
    int32_t count = 0;
    CreateDefaultExperiments(table->slots, count, whiteLevel);
    // Slots of the start-up defaults: General 0, Fluorescence 1, Brightfield 2.
    const ExperimentRecord& d = table->slots[set == ExperimentDefaultSet::General        ? 0
                                         : set == ExperimentDefaultSet::Fluorescence ? 1
                                                                                     : 2];
    // Both sides are the same member of ExperimentRecord, so sizeof to is also the size of the
    // source field.
    auto copy = [](auto& to, const auto& from) { std::memcpy(&to, &from, sizeof to); };
    copy(record.intensityTarget, d.intensityTarget);
    copy(record.imageType, d.imageType);
    copy(record.exposureMode, d.exposureMode);
    copy(record.autoExposure, d.autoExposure);
    copy(record.exposureTime, d.exposureTime);
    copy(record.autoExposureLimit, d.autoExposureLimit);
    copy(record.sequenceFrames, d.sequenceFrames);
    copy(record.zoom, d.zoom);
    copy(record.sharpen, d.sharpen);
    copy(record.scaling5To95, d.scaling5To95);
    copy(record.autoWhiteBalance, d.autoWhiteBalance);
    copy(record.autoBlackBalance, d.autoBlackBalance);
    copy(record.reuseWindow, d.reuseWindow);
    copy(record.saveOnClose, d.saveOnClose);
    copy(record.redChannel, d.redChannel);
    copy(record.greenChannel, d.greenChannel);
    copy(record.blueChannel, d.blueChannel);
    copy(record.fixedDisplayMin, d.fixedDisplayMin);
    copy(record.fixedDisplayMax, d.fixedDisplayMax);
    copy(record.colorMatrixOn, d.colorMatrixOn);
    copy(record.rotation, d.rotation);
    copy(record.mirrorX, d.mirrorX);
    copy(record.mirrorY, d.mirrorY);
    copy(record.regionChoice, d.regionChoice);
    copy(record.parallelBinning, d.parallelBinning);
    copy(record.serialBinning, d.serialBinning);
    copy(record.circularBuffer, d.circularBuffer);
    copy(record.display, d.display);
}
