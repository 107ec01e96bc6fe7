#include "resources/Strings.h"
#include "framework/StringTable.h"

namespace res {

void registerAppStrings()
{
}

}  // namespace res
