#pragma once
// The Experiment Definition window's summary of an experiment: twelve pieces for the Acquire
// half, then the same for the Focus half, as the string table words them. Widget-free.
#include <string>

struct CameraState;
struct ExperimentRecord;

// The summary of `record`; the speed of each half is looked up in the camera record's speed
// table. Names of values outside their tables are shown as "?".
std::string ExperimentSummary(const ExperimentRecord& record, const CameraState& camera);

// The name of value `value` in a table of `count` string-table texts from `firstId`; "?" when
// the value is outside the table.
std::string SummaryName(int firstId, int count, int value);

// The readout speed in kHz that the summary shows for a port and speed index of the camera
// record: 1000000 / pixel time, 0 for a pixel time of 0 or an index outside the tables.
long SummarySpeedKhz(const CameraState& camera, int port, int speedIndex);
