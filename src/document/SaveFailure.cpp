/*
 * Picks the message text for a failed save by the failure kind and fills in the path.
 */
#include "document/SaveFailure.h"

#include "document/ImageFileBytes.h"
#include "resources/DocumentStringIds.h"

std::string saveFailureMessage(WholeFileWrite::Failure failure, const std::string& path,
                               int cannotCreate)
{
    switch (failure) {
    // A path that could not be created and one that is not a regular file both get the caller's
    // own text.
    case WholeFileWrite::Failure::CannotCreate:
    case WholeFileWrite::Failure::NotRegular:
        return imageFileMessage(cannotCreate, path);
    case WholeFileWrite::Failure::ReadOnly:
        return imageFileMessage(res::IDS_SAVE_READ_ONLY, path);
    case WholeFileWrite::Failure::DiskFull:
        return imageFileMessage(res::IDS_SAVE_DISK_FULL, path);
    // Every other failure kind gets the general write-failed text.
    default:
        return imageFileMessage(res::IDS_IMAGE_WRITE_FAILED, path);
    }
}
