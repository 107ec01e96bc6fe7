// Every string id that the headers of src/resources declare has its text in the table, once:
// no two ids share a number. Name lists given as a first id and a count are checked whole.
#include "framework/StringTable.h"
#include "resources/AppStringIds.h"
#include "resources/ExperimentDialogStringIds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One id as read from a header: the header's file name, the id's name (or "<first>+n" for a member
// of a name list), and its number.
struct DeclaredId {
    std::string header;
    std::string name;
    int value;
};

// Comments are removed so that ids named inside them are not read. Line comments and block
// comments are handled, and an unterminated block comment drops the rest of the text.
std::string withoutComments(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            // i lands on the newline, which falls through and is appended, so the line break stays
            // and the tokens on either side do not join.
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
            out += ' ';
            continue;
        }
        out += text[i];
    }
    return out;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every "NAME = number" of the code whose name starts with `prefix`, in order.
std::vector<std::pair<std::string, int>> assignments(const std::string& code, const std::string& prefix)
{
    std::vector<std::pair<std::string, int>> found;
    for (size_t at = code.find(prefix); at != std::string::npos; at = code.find(prefix, at + 1)) {
        // An occurrence inside a longer word is skipped: a "k" inside "block", or "IDS_" after
        // other word characters. A name must start at a word boundary.
        if (at > 0 && isWordChar(code[at - 1]))
            continue;
        size_t i = at;
        while (i < code.size() && isWordChar(code[i]))
            ++i;
        const std::string name = code.substr(at, i - at);
        while (i < code.size() && code[i] == ' ')
            ++i;
        // The name must be followed, after spaces, by a single '='. This skips uses of the name
        // and comparisons with "==".
        if (i >= code.size() || code[i] != '=' || code.compare(i, 2, "==") == 0)
            continue;
        ++i;
        while (i < code.size() && code[i] == ' ')
            ++i;
        size_t digits = i;
        while (digits < code.size() && std::isdigit(static_cast<unsigned char>(code[digits])))
            ++digits;
        // Only a decimal literal right after the '=' is recorded. A value written as an expression
        // that starts with another name yields no entry.
        if (digits > i)
            found.emplace_back(name, std::stoi(code.substr(i, digits - i)));
    }
    return found;
}

// "IMAGE_TYPE" -> "ImageType"
std::string camelCase(const std::string& upper)
{
    // An underscore starts a new word. The first letter of each word is kept as it is and the rest
    // are lowercased, so "REGION_CHOICE" becomes "RegionChoice".
    std::string out;
    bool start = true;
    for (char c : upper) {
        if (c == '_') {
            start = true;
            continue;
        }
        out += start ? c : char(std::tolower(static_cast<unsigned char>(c)));
        start = false;
    }
    return out;
}

// The ids of every header "<Name>StringIds.h": each member of a name list given by its first id
// (IDS_<LIST>_FIRST) and its count (k<List>Names) is an id of its own, "<first>+n".
std::vector<DeclaredId> declaredIds(std::vector<std::string>& problems)
{
    const std::string suffix = "StringIds.h";
    const std::string first = "_FIRST";
    std::vector<DeclaredId> ids;
    // QV_SOURCE_DIR must name the source tree's root at build time. Every file in src/resources is
    // visited, and only names longer than the suffix and ending in "StringIds.h" are read.
    for (const auto& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "src/resources")) {
        const std::string header = entry.path().filename().string();
        if (header.size() <= suffix.size()
            || header.compare(header.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = withoutComments(text.str());
        std::map<std::string, int> counts;
        // Count constants start with "k" and end with "Names", such as kRegionChoiceNames. The
        // length test requires at least one character between the "k" and "Names".
        for (const auto& [name, value] : assignments(code, "k"))
            if (name.size() > 6 && name.compare(name.size() - 5, 5, "Names") == 0)
                counts[name] = value;
        // Ids come in two forms: IDS_ names and names starting with "Ids", such as
        // IdsCalibrationFileNotFound. Both forms go into one list.
        std::vector<std::pair<std::string, int>> found = assignments(code, "IDS_");
        for (const auto& named : assignments(code, "Ids"))
            found.push_back(named);
        for (const auto& [name, value] : found) {
            // A name that does not end in _FIRST, or is too short to have anything between its
            // four-character prefix and _FIRST, is an id of its own.
            if (name.size() <= 4 + first.size()
                || name.compare(name.size() - first.size(), first.size(), first) != 0) {
                ids.push_back({header, name, value});
                continue;
            }
            std::string list = "k";
            // The list name is the text between the first four characters and _FIRST.
            // "IDS_REGION_CHOICE_FIRST" gives "REGION_CHOICE", which looks up
            // "kRegionChoiceNames".
            list += camelCase(name.substr(4, name.size() - 4 - first.size()));
            list += "Names";
            auto n = counts.find(list);
            // A first id without its count is reported through problems, and none of its list's
            // members are added.
            if (n == counts.end()) {
                problems.push_back(header + ": " + name + " has no count " + list);
                continue;
            }
            // With a first id of 500 and a count of 3, this adds "+0", "+1" and "+2" with the
            // values 500, 501 and 502. A count of zero adds nothing.
            for (int i = 0; i < n->second; ++i)
                ids.push_back({header, name + "+" + std::to_string(i), value + i});
        }
    }
    return ids;
}

// This is a linear search that returns the first id with that name, or nullptr when there is none.
const DeclaredId* find(const std::vector<DeclaredId>& ids, const std::string& name)
{
    for (const DeclaredId& d : ids)
        if (d.name == name)
            return &d;
    return nullptr;
}

}  // namespace

TEST(StringIds, EveryDeclaredIdHasItsTextAndANumberOfItsOwn)
{
    std::vector<std::string> problems;
    const std::vector<DeclaredId> ids = declaredIds(problems);
    for (const std::string& p : problems)
        ADD_FAILURE() << p;

    // The reading itself: ids of both forms are found with their numbers.
    const DeclaredId* invalidFile = find(ids, "IDS_INVALID_FILE");
    ASSERT_NE(invalidFile, nullptr);
    // Comparing with the compiled constant shows the text reader took the right number, not just
    // the right name.
    EXPECT_EQ(invalidFile->value, res::IDS_INVALID_FILE);
    // The last member of the list is named with the count minus one, so this checks that the whole
    // list was expanded.
    const DeclaredId* lastRegion = find(ids, "IDS_REGION_CHOICE_FIRST+"
                                                 + std::to_string(res::kRegionChoiceNames - 1));
    ASSERT_NE(lastRegion, nullptr);
    EXPECT_EQ(lastRegion->value, res::IDS_REGION_CHOICE_FIRST + res::kRegionChoiceNames - 1);
    ASSERT_NE(find(ids, "IdsCalibrationFileNotFound"), nullptr);

    std::map<int, const DeclaredId*> byValue;
    for (const DeclaredId& d : ids) {
        EXPECT_TRUE(fw::hasString(d.value))
            << d.header << ": " << d.name << " = " << d.value << " has no text";
        // emplace keeps the first id seen for each number. A later id with the same number leaves
        // fresh false, and the message names both ids.
        auto [at, fresh] = byValue.emplace(d.value, &d);
        EXPECT_TRUE(fresh) << d.header << ": " << d.name << " = " << d.value << " is also "
                           << at->second->header << ": " << at->second->name;
    }
}
