#pragma once
// The range of each profile number. A value read from the profile outside its range takes the
// key's default, and every place that uses such a number applies the same rule, so that a
// hand-edited or damaged profile can neither overflow nor make two dark files share a name.
#include <cstdint>

// "CAMn CURRENT EXPERIMENT": 0 (none) or a menu id 10101 to 10126; else 10101.
int32_t currentExperimentInRange(int32_t id);

// Slot of an experiment menu id, 0 to 25; -1 for 0 or any value that names no slot.
int experimentSlotOfId(int64_t id);

// "LAST DARK NUMBER": 0 to 999; else 0.
int32_t darkNumberInRange(int32_t number);

// "LAST OPEN FILETYPE", "LAST FILETYPE": an ImageFileType, 0 to 7; else `defaultType`.
int32_t fileTypeInRange(int32_t type, int32_t defaultType);

// Colour-balance ratios in thousandths: 1 to 1000000 (the balance sliders give 1/1000 to 1000);
// else `defaultThousandths`. A ratio of 0 or below would divide by zero.
int32_t ratioThousandthsInRange(int32_t thousandths, int32_t defaultThousandths);
