#pragma once
// String-table ids of the application core (2000-2999).

namespace res {

enum AppStringId : int {
    IDS_EXPERIMENT_GENERAL = 2000,
    IDS_EXPERIMENT_FLUORESCENCE = 2001,
    IDS_EXPERIMENT_BRIGHTFIELD = 2002,
    IDS_PROFILE_SECTION = 2010,            // section of the profile settings
    IDS_UNINIT_EXPOSURE_FAILED = 2020,
    IDS_UNINIT_LIBRARY_FAILED = 2021,
    IDS_EXPERIMENT_WRITE_FAILED = 2030,    // %s: the experiment file's path
};

}  // namespace res
