#pragma once
// The profile's INI text: sections of key=value lines, with section and key names
// percent-encoded and string values quoted and escaped where needed, as profiles written
// by earlier versions of the program are. Lines of no form are passed over.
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
// The parts of a key=value line (without its line break): its key, decoded, and its value as
// written after the '='. The key is a view of the line where it needs no decoding, else of
// `decoded`. False for a line of no form.
bool profileLineParts(std::string_view line, std::string& decoded, std::string_view& key,
                      std::string_view& value);
// A value as written, decoded.
std::string profileDecodedValue(std::string_view written);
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
