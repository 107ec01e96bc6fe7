#pragma once
// The profile's INI text: sections of key=value lines, with section and key names
// percent-encoded and string values quoted and escaped where needed, as profiles written
// by earlier versions of the program are. Only the section headers are looked at to find a
// section; only the lines of a section asked for are decoded. Lines of no form are passed over.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct ProfileSectionSpan {
    std::string name;     // decoded
    size_t begin = 0;     // the header line
    size_t body = 0;      // the first line after the header
    size_t end = 0;       // the next header, or the end of the text
};

// The sections of `text` in file order; text before the first header belongs to none.
std::vector<ProfileSectionSpan> profileSections(std::string_view text);
// The value of the last key=value line of `key` in `body` (a section's lines).
std::optional<std::string> profileValue(std::string_view body, const std::string& key);
// `line` (without its line break) is a key=value line of `key`.
bool profileLineHasKey(std::string_view line, const std::string& key);
// Calls `each` with every line of `text`, its line break excluded.
template <class F>
void forEachProfileLine(std::string_view text, F each)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        each(text.substr(at, end - at));
        at = end + 1;
    }
}

std::string profileSectionHeader(const std::string& name);         // "[name]\n", encoded
std::string profileEntryLine(const std::string& key, const std::string& value);  // "key=value\n"

}  // namespace fw
