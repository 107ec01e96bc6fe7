#pragma once
// What the Experiment Definition window writes into a record by itself: the name cut to the
// record's field, a new experiment's camera fields, and the three default sets. Widget-free.
#include <cstdint>
#include <string>
#include <string_view>

struct CameraState;
struct ExperimentRecord;

// The longest prefix of `name` that fits in `maxBytes` bytes without splitting a UTF-8
// character (an invalid byte counts as one character).
std::string Utf8Prefix(std::string_view name, size_t maxBytes);

// Stores a typed name: at most 39 bytes, cut on a character boundary, NUL-terminated.
void StoreExperimentName(ExperimentRecord& record, std::string_view name);

// A new experiment takes, in both halves, the camera record's port, speed, gain, ADC offset,
// the whole chip at origin 0 with region choice Full CCD, the lowest set point, clearing and
// clocking, and the multiplication gain. The camera record is read as it stands.
void FillNewExperimentFromCamera(ExperimentRecord& record, const CameraState& camera);

enum class ExperimentDefaultSet { General, Brightfield, Fluorescence };

// Writes the fields the defaults buttons set, with the values of the start-up experiment of
// the same name; `whiteLevel` is the white level of its display settings. Every other field
// (name, colour matrix, fringe, shutter, camera fields) stays.
void ApplyExperimentDefaultSet(ExperimentRecord& record, ExperimentDefaultSet set,
                               uint16_t whiteLevel);
