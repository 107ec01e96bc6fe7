#include "framework/Profile.h"

#include "cpu/PixelMemory.h"
#include "files/RegularFile.h"
#include "files/WholeFileWrite.h"
#include "framework/ProfileText.h"

#include <QStandardPaths>

#include <algorithm>
#include <bit>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fw {
namespace {

struct PendingSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;  // key, value
};

// The key=value lines of every section of one name, found by key: a table open-addressed by a
// hash of the decoded key, each slot the hash's high half and one more than the line's offset
// in the text (0: empty). The last line of a key counts.
struct SectionValues {
    cpu::PixelVector<uint64_t> table;
};

using ProfileBytes = cpu::FillVector<char>;

struct Store {
    std::string key = "QVImageV052";
    std::string loadedPath;      // the file the text was read from
    bool loaded = false;
    bool refused = false;
    // The file as read, in memory for large buffers (a large profile costs few page faults).
    ProfileBytes text;
    std::string_view view() const { return {text.data(), text.size()}; }
    std::vector<ProfileSectionSpan> sections;   // its section headers
    // The sections of each name, in file order (indexes of `sections`).
    std::unordered_map<std::string, std::vector<size_t>> sectionsByName;
    // The sections whose lines have been looked at, by name; each is looked at once.
    std::unordered_map<std::string, SectionValues> indexed;
    std::vector<PendingSection> pending;        // values written since the file was read
    bool written = true;         // the file holds every pending value
    // The file was written: the text is to become what it holds before the next use.
    bool rebase = false;
};

Store& store()
{
    static Store s;
    return s;
}

ProfileBytes readWholeFile(const std::string& path, bool& refused)
{
    refused = false;
    std::FILE* f = nullptr;
    if (openRegularFileForReading(path, f) != RegularFileOpen::Opened)
        return {};
    ProfileBytes bytes;
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || st.st_size > Profile::kMaxFileBytes) {
        refused = st.st_size > Profile::kMaxFileBytes;
    } else {
        // One read of the size found, then whatever the file grew by, up to the limit.
        bytes.resize(size_t(st.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        char buffer[1 << 16];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
            if (int64_t(bytes.size()) > Profile::kMaxFileBytes) {
                refused = true;
                bytes = ProfileBytes();
                break;
            }
        }
    }
    std::fclose(f);
    return bytes;
}

// Values still pending for a file whose folder has gone (a temporary one) are dropped.
void flushPending()
{
    Store& s = store();
    std::error_code ec;
    if (s.loaded && !s.written && std::filesystem::is_directory(
                                   std::filesystem::path(s.loadedPath).parent_path(), ec))
        Profile::flush();
}

// The text the values are found in, with its sections; nothing pending.
void takeText(Store& s, ProfileBytes text)
{
    s.text = std::move(text);
    s.sections = profileSections(s.view());
    s.sectionsByName.clear();
    for (size_t i = 0; i < s.sections.size(); ++i)
        s.sectionsByName[s.sections[i].name].push_back(i);
    s.indexed.clear();
    s.pending.clear();
    s.written = true;
    s.rebase = false;
}

template <class Put>
void composeText(const Store& s, Put&& put);

// The sections of the current file, read once; a change of folder or key reads the new file
// (after the pending values of the old one are written). After a write the text becomes what
// the file holds, when it is next used.
Store& loaded()
{
    Store& s = store();
    const std::string path = Profile::filePath();
    if (s.loaded && s.loadedPath == path) {
        if (s.rebase) {
            ProfileBytes text;
            text.reserve(s.text.size() + 1024);
            composeText(s, [&text](std::string_view piece) {
                text.insert(text.end(), piece.begin(), piece.end());
            });
            takeText(s, std::move(text));
        }
        return s;
    }
    flushPending();
    bool refused = false;
    ProfileBytes text = readWholeFile(path, refused);
    takeText(s, std::move(text));
    s.refused = refused;
    s.loadedPath = path;
    s.loaded = true;
    return s;
}

PendingSection* pendingSection(Store& s, const std::string& section)
{
    for (PendingSection& p : s.pending)
        if (p.name == section)
            return &p;
    return nullptr;
}

const std::vector<size_t>& sectionsNamed(const Store& s, const std::string& name)
{
    static const std::vector<size_t> none;
    const auto found = s.sectionsByName.find(name);
    return found == s.sectionsByName.end() ? none : found->second;
}

std::string_view lineAt(std::string_view text, size_t at)
{
    const size_t end = text.find('\n', at);
    return text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
}

uint64_t keyHash(std::string_view key) { return std::hash<std::string_view>()(key); }

// The slot of `key`: the one holding a line of that key, or the empty one where it goes.
uint64_t& slotOf(const std::string_view text, cpu::PixelVector<uint64_t>& table,
                 std::string_view key, uint64_t hash, std::string& decoded)
{
    const size_t mask = table.size() - 1;
    const uint64_t tag = hash & ~uint64_t(0xFFFFFFFF);
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        uint64_t& slot = table[i];
        if (slot == 0)
            return slot;
        if ((slot & ~uint64_t(0xFFFFFFFF)) != tag)
            continue;
        std::string_view other, value;
        if (profileLineParts(lineAt(text, size_t(slot & 0xFFFFFFFF) - 1), decoded, other, value) &&
            other == key)
            return slot;
    }
}

// The lines of the sections of that name, looked at in one pass the first time one is asked for.
SectionValues& sectionValues(Store& s, const std::string& section)
{
    const auto found = s.indexed.find(section);
    if (found != s.indexed.end())
        return found->second;
    SectionValues& v = s.indexed[section];
    const std::string_view text = s.view();
    size_t lines = 0;
    for (const size_t i : sectionsNamed(s, section)) {
        const ProfileSectionSpan& span = s.sections[i];
        lines += size_t(std::count(text.begin() + span.body, text.begin() + span.end, '\n')) + 1;
    }
    v.table.resize(std::bit_ceil(2 * lines + 2));
    std::string decoded, other;
    for (const size_t i : sectionsNamed(s, section)) {
        const ProfileSectionSpan& span = s.sections[i];
        forEachProfileLine(text.substr(span.body, span.end - span.body), [&](std::string_view line) {
            std::string_view key, value;
            if (!profileLineParts(line, decoded, key, value))
                return;
            const uint64_t hash = keyHash(key);
            uint64_t& slot = slotOf(text, v.table, key, hash, other);
            slot = (hash & ~uint64_t(0xFFFFFFFF)) | uint64_t(line.data() - text.data() + 1);
        });
    }
    return v;
}

std::optional<std::string> find(const std::string& section, const std::string& entry)
{
    Store& s = loaded();
    if (const PendingSection* p = pendingSection(s, section))
        for (const auto& [key, value] : p->entries)
            if (key == entry)
                return value;
    SectionValues& v = sectionValues(s, section);
    std::string decoded;
    const uint64_t slot = slotOf(s.view(), v.table, entry, keyHash(entry), decoded);
    std::string_view key, value;
    if (slot == 0 ||
        !profileLineParts(lineAt(s.view(), size_t(slot & 0xFFFFFFFF) - 1), decoded, key, value))
        return std::nullopt;
    return profileDecodedValue(value);
}

void put(const std::string& section, const std::string& entry, std::string value)
{
    Store& s = loaded();
    PendingSection* p = pendingSection(s, section);
    if (!p) {
        s.pending.push_back({section, {}});
        p = &s.pending.back();
    }
    s.written = false;
    for (auto& [key, old] : p->entries)
        if (key == entry) {
            old = std::move(value);
            return;
        }
    p->entries.emplace_back(entry, std::move(value));
}

// Gives the file's text with the pending values in place, piece by piece: each replaces the
// lines of its key and goes at the end of the last section of its name, or into a new section
// at the end. Every other line is kept as it was; runs of kept lines go out as one piece.
template <class Put>
void composeText(const Store& s, Put&& put)
{
    const std::string_view text = s.view();
    char last = 0;   // the last character given
    auto out = [&](std::string_view piece) {
        if (!piece.empty()) {
            put(piece);
            last = piece.back();
        }
    };
    auto endWithBreak = [&] {
        if (last != 0 && last != '\n')
            out("\n");
    };
    out(text.substr(0, s.sections.empty() ? text.size() : s.sections.front().begin));
    std::unordered_map<std::string_view, size_t> pendingByName;
    for (size_t pi = 0; pi < s.pending.size(); ++pi)
        pendingByName.emplace(s.pending[pi].name, pi);
    std::vector<bool> placed(s.pending.size(), false);
    std::unordered_set<std::string_view> replaced;
    std::string decoded;
    for (size_t i = 0; i < s.sections.size(); ++i) {
        const ProfileSectionSpan& span = s.sections[i];
        const auto found = pendingByName.find(span.name);
        if (found == pendingByName.end()) {
            out(text.substr(span.begin, span.end - span.begin));
            continue;
        }
        const PendingSection& p = s.pending[found->second];
        out(text.substr(span.begin, span.body - span.begin));
        endWithBreak();
        replaced.clear();
        for (const auto& entry : p.entries)
            replaced.insert(entry.first);
        // Kept lines from `run` on, each with its line break (one is added to a last line
        // without).
        size_t run = span.body;
        size_t at = span.body;
        while (at < span.end) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos || end > span.end)
                end = span.end;
            std::string_view key, value;
            if (profileLineParts(text.substr(at, end - at), decoded, key, value) &&
                replaced.count(key)) {
                out(text.substr(run, at - run));
                run = std::min(end + 1, span.end);
            }
            at = end + 1;
        }
        out(text.substr(run, span.end - std::min(run, span.end)));
        if (run < span.end && text[span.end - 1] != '\n')
            out("\n");
        if (sectionsNamed(s, span.name).back() == i) {
            for (const auto& [key, value] : p.entries)
                out(profileEntryLine(key, value));
            placed[found->second] = true;
        }
    }
    for (size_t pi = 0; pi < s.pending.size(); ++pi) {
        if (placed[pi])
            continue;
        endWithBreak();
        if (last != 0)
            out("\n");
        out(profileSectionHeader(s.pending[pi].name));
        for (const auto& [key, value] : s.pending[pi].entries)
            out(profileEntryLine(key, value));
    }
}

}  // namespace

void Profile::setRegistryKey(const std::string& key)
{
    Store& s = store();
    flushPending();
    s.key = key;
    s.loaded = false;
}

std::string Profile::filePath()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (folder + "/" + QString::fromStdString(store().key) + ".ini").toStdString();
}

bool Profile::fileRefused() { return loaded().refused; }

int Profile::getInt(const std::string& section, const std::string& entry, int defaultValue)
{
    const std::optional<std::string> v = find(section, entry);
    if (!v)
        return defaultValue;
    int value = 0;
    const char* first = v->data();
    const char* last = first + v->size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last ? value : defaultValue;
}

std::string Profile::getString(const std::string& section, const std::string& entry,
                               const std::string& defaultValue)
{
    const std::optional<std::string> v = find(section, entry);
    return v ? *v : defaultValue;
}

bool Profile::writeInt(const std::string& section, const std::string& entry, int value)
{
    put(section, entry, std::to_string(value));
    return true;
}

bool Profile::writeString(const std::string& section, const std::string& entry,
                          const std::string& value)
{
    put(section, entry, value);
    return true;
}

bool Profile::flush()
{
    Store& s = store();
    if (!s.loaded || s.written)
        return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(s.loadedPath).parent_path(), ec);
    // The pieces go to the file as they come.
    WholeFileWrite write(s.loadedPath);
    std::FILE* f = write.open() ? write.stream() : nullptr;
    if (!f)
        return false;
    bool ok = true;
    composeText(s, [&](std::string_view piece) {
        ok = ok && std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
    });
    if (!ok || !write.commit())
        return false;
    s.written = true;
    s.rebase = true;
    return true;
}

}  // namespace fw
