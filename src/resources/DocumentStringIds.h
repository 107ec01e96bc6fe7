#pragma once
// String-table ids of the image document's texts (block 3000-3999; 3600-3649: raw image files).

namespace res {

enum DocumentStringId : int {
    IDS_RAW_CANNOT_OPEN = 3600,
    IDS_RAW_NOT_RAW_IMAGE = 3601,
    IDS_RAW_BAD_SIZE = 3602,
    IDS_RAW_TRUNCATED = 3603,
    IDS_RAW_READ_FAILED = 3604,
    IDS_RAW_REGION_MISMATCH = 3605,
    IDS_RAW_CANNOT_CREATE = 3606,
    IDS_RAW_WRITE_FAILED = 3607,
    IDS_RAW_INVALID_IMAGE = 3608,
};

}  // namespace res
