#include "framework/Profile.h"

#include "files/RegularFile.h"
#include "files/WholeFileWrite.h"
#include "framework/ProfileText.h"

#include <QStandardPaths>

#include <charconv>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace fw {
namespace {

struct PendingSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;  // key, value
};

struct Store {
    std::string key = "QVImageV052";
    std::string loadedPath;      // the file the text was read from
    bool loaded = false;
    bool refused = false;
    std::string text;            // the file as read
    std::vector<ProfileSectionSpan> sections;   // its section headers
    std::vector<PendingSection> pending;        // values written since
};

Store& store()
{
    static Store s;
    return s;
}

std::string readWholeFile(const std::string& path, bool& refused)
{
    refused = false;
    std::FILE* f = nullptr;
    if (openRegularFileForReading(path, f) != RegularFileOpen::Opened)
        return {};
    std::string bytes;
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
            bytes.append(buffer, n);
            if (int64_t(bytes.size()) > Profile::kMaxFileBytes) {
                refused = true;
                bytes.clear();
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
    if (s.loaded && !s.pending.empty() && std::filesystem::is_directory(
                                   std::filesystem::path(s.loadedPath).parent_path(), ec))
        Profile::flush();
}

// The sections of the current file, read once; a change of folder or key reads the new file
// (after the pending values of the old one are written).
Store& loaded()
{
    Store& s = store();
    const std::string path = Profile::filePath();
    if (s.loaded && s.loadedPath == path)
        return s;
    flushPending();
    s.text = readWholeFile(path, s.refused);
    s.sections = profileSections(s.text);
    s.pending.clear();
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

std::optional<std::string> find(const std::string& section, const std::string& entry)
{
    Store& s = loaded();
    if (const PendingSection* p = pendingSection(s, section))
        for (const auto& [key, value] : p->entries)
            if (key == entry)
                return value;
    // Only the lines of the sections of that name are read; the last value found counts.
    std::optional<std::string> value;
    for (const ProfileSectionSpan& span : s.sections)
        if (span.name == section)
            if (auto v = profileValue(std::string_view(s.text).substr(span.body, span.end - span.body), entry))
                value = std::move(v);
    return value;
}

void put(const std::string& section, const std::string& entry, std::string value)
{
    Store& s = loaded();
    PendingSection* p = pendingSection(s, section);
    if (!p) {
        s.pending.push_back({section, {}});
        p = &s.pending.back();
    }
    for (auto& [key, old] : p->entries)
        if (key == entry) {
            old = std::move(value);
            return;
        }
    p->entries.emplace_back(entry, std::move(value));
}

// The file's text with the pending values in place: each replaces the lines of its key and
// goes at the end of the last section of its name, or into a new section at the end. Every
// other line is kept as it was.
std::string textWithPending(const Store& s)
{
    const std::string_view text = s.text;
    std::string out;
    out.reserve(text.size() + 1024);
    out.append(text.substr(0, s.sections.empty() ? text.size() : s.sections.front().begin));
    auto endWithBreak = [&out] {
        if (!out.empty() && out.back() != '\n')
            out += '\n';
    };
    std::vector<bool> placed(s.pending.size(), false);
    for (size_t i = 0; i < s.sections.size(); ++i) {
        const ProfileSectionSpan& span = s.sections[i];
        const PendingSection* p = nullptr;
        size_t pi = 0;
        for (; pi < s.pending.size(); ++pi)
            if (s.pending[pi].name == span.name) {
                p = &s.pending[pi];
                break;
            }
        if (!p) {
            out.append(text.substr(span.begin, span.end - span.begin));
            continue;
        }
        out.append(text.substr(span.begin, span.body - span.begin));
        endWithBreak();
        forEachProfileLine(text.substr(span.body, span.end - span.body), [&](std::string_view line) {
            for (const auto& entry : p->entries)
                if (profileLineHasKey(line, entry.first))
                    return;
            out.append(line);
            out += '\n';
        });
        bool last = true;
        for (size_t j = i + 1; j < s.sections.size(); ++j)
            last = last && s.sections[j].name != span.name;
        if (last) {
            for (const auto& [key, value] : p->entries)
                out += profileEntryLine(key, value);
            placed[pi] = true;
        }
    }
    for (size_t pi = 0; pi < s.pending.size(); ++pi) {
        if (placed[pi])
            continue;
        endWithBreak();
        if (!out.empty())
            out += '\n';
        out += profileSectionHeader(s.pending[pi].name);
        for (const auto& [key, value] : s.pending[pi].entries)
            out += profileEntryLine(key, value);
    }
    return out;
}

}  // namespace

void Profile::setRegistryKey(const std::string& key)
{
    Store& s = store();
    flushPending();
    s.key = key;
    s.loaded = false;
}

const std::string& Profile::registryKey() { return store().key; }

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
    if (!s.loaded || s.pending.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(s.loadedPath).parent_path(), ec);
    std::string text = textWithPending(s);
    if (!writeWholeFile(s.loadedPath, text.data(), text.size()))
        return false;
    // What was written is what the file now holds.
    s.text = std::move(text);
    s.sections = profileSections(s.text);
    s.pending.clear();
    return true;
}

}  // namespace fw
