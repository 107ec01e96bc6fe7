/*
 * Keeps four paths newest first; add moves a path to the front, and Read and Write map entries 0
 * to 3 to the profile entries "1" to "4".
 */
#include "app/RecentImageList.h"

#include "framework/Profile.h"

#include <algorithm>

namespace {
const char* const kSection = "Recent File List";

std::string entryName(int i) { return std::to_string(i + 1); }
}  // namespace

const std::string& RecentImageList::entry(int i) const
{
    static const std::string none;
    return (i >= 0 && i < kSize) ? m_entries[i] : none;
}

void RecentImageList::add(const std::string& path)
{
    if (path.empty())
        return;
    auto found = std::find(m_entries.begin(), m_entries.end(), path);
    if (found == m_entries.end())
        found = m_entries.end() - 1;  // the oldest entry drops out
    // Example: [a,b,c,d] plus c rotates to [c,a,b,d]; plus a new e, d rotates to the front and is
    // overwritten, giving [e,a,b,c].
    std::rotate(m_entries.begin(), found, found + 1);
    m_entries[0] = path;
}

void RecentImageList::Read()
{
    for (int i = 0; i < kSize; ++i)
        m_entries[i] = fw::Profile::getString(kSection, entryName(i), "");
}

bool RecentImageList::Write() const
{
    bool ok = true;
    for (int i = 0; i < kSize; ++i)
        if (!m_entries[i].empty())
            ok &= fw::Profile::writeString(kSection, entryName(i), m_entries[i]);
    return ok;
}
