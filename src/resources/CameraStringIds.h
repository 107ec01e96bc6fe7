#pragma once
// String-table ids of the camera access texts.

namespace res {

constexpr int IDS_ZETRA_ERROR_CODE = 1000;   // "ZETRA error code"

}  // namespace res
