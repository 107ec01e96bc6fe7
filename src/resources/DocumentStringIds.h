#pragma once
// String-table ids of the image document's texts (block 3000-3999; 3600-3649: raw image files).

namespace res {

enum DocumentStringId : int {
    // Exposure engine and buffers
    IDS_CANNOT_SETUP_EXPOSURE = 3000,
    IDS_CANNOT_START_EXPOSURE = 3001,
    IDS_DATA_COLLECTION_ERROR = 3002,
    IDS_DATA_COLLECTION_TIMEOUT = 3003,
    IDS_PIXEL_COUNT_MISMATCH = 3004,
    IDS_CANNOT_ALLOCATE_IMAGE = 3005,
    IDS_CANNOT_FREE_IMAGE = 3006,
    // Bias and dark frames
    IDS_CALIBRATION_MEMORY = 3010,
    IDS_RESTORE_LIGHT = 3011,
    // Focus, Scan and Video loops
    IDS_SETPOINT_ERROR = 3020,
    IDS_GAIN_ERROR = 3021,
    IDS_FOCUS_STATUS = 3022,
    IDS_SCAN_STATUS = 3023,
    IDS_VIDEO_STATUS = 3024,
    // Files of types this version cannot read or write
    IDS_FILE_TYPE_NOT_READABLE = 3030,
    IDS_FILE_TYPE_NOT_WRITABLE = 3031,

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
