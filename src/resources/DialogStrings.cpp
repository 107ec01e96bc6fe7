/*
 * Entry point for registering dialog texts; it adds no strings.
 */
#include "resources/Strings.h"
#include "framework/StringTable.h"

namespace res {

void registerDialogStrings()
{
}

}  // namespace res
