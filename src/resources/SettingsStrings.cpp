#include "resources/Strings.h"
#include "framework/StringTable.h"

namespace res {

void registerSettingsStrings()
{
}

}  // namespace res
