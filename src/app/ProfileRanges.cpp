/*
 * Clamps numbers read from the profile: each function returns its input when it is within range,
 * else a fixed or given default.
 */
#include "app/ProfileRanges.h"

#include "app/AppTypes.h"
#include "app/ExperimentFile.h"

int experimentSlotOfId(int64_t id)
{
    // For example 10101 gives slot 0 and 10126 slot 25; taking the id as 64 bits keeps this
    // subtraction from overflowing.
    const int64_t slot = id - kFirstExperimentId;
    return slot >= 0 && slot < kExperimentSlots ? int(slot) : -1;
}

int32_t currentExperimentInRange(int32_t id)
{
    return id == 0 || experimentSlotOfId(id) >= 0 ? id : kFirstExperimentId;
}

int32_t darkNumberInRange(int32_t number) { return number >= 0 && number <= 999 ? number : 0; }

int32_t fileTypeInRange(int32_t type, int32_t defaultType)
{
    return type >= FileTypeAny && type <= FileTypeImg ? type : defaultType;
}

int32_t ratioThousandthsInRange(int32_t thousandths, int32_t defaultThousandths)
{
    return thousandths >= 1 && thousandths <= 1000000 ? thousandths : defaultThousandths;
}
