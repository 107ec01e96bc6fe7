#pragma once
// The active experiment as the experiment dialogs replace it: the camera is programmed again
// before the next run, since the experiment it was programmed from is no longer in force.
struct ExperimentRecord;

void SetWorkingCopy(const ExperimentRecord& record);
