#pragma once
// The application's own list of the four images opened or saved last, kept in the profile
// section "Recent File List" under the entries "1" to "4".
#include <array>
#include <string>

class RecentImageList {
public:
    static constexpr int kSize = 4;

    // Entry i (0 is the newest); empty when there is none.
    const std::string& entry(int i) const;
    // Puts the path at the top; a path already listed moves there.
    void add(const std::string& path);

    void Read();
    // Writes the entries that hold a path; false when any could not be stored.
    bool Write() const;

private:
    std::array<std::string, kSize> m_entries;
};
