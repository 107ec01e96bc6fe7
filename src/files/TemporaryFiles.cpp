#include "files/TemporaryFiles.h"

#include "files/PathParts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using files::folderOf;
using files::nameOf;

constexpr char kSuffix[] = ".saving-";
constexpr size_t kHostDigits = 16;  // 8 of the machine id, 8 of the boot id
constexpr char kUnknownMachine[] = "00000000";
constexpr size_t kNamespaceDigits = 10;  // a namespace's inode number is 32 bits
// The longest writer part: a process id, a start time, the host digits, the process-id
// namespace and their separators.
constexpr size_t kWriterLongest = 10 + 1 + 20 + 1 + kHostDigits + 1 + kNamespaceDigits;
constexpr size_t kFixedWithWriter =
    1 + (sizeof kSuffix - 1) + kWriterLongest + 1 + kTemporaryRandomLetters;
constexpr size_t kFixedWithoutWriter = 1 + (sizeof kSuffix - 1) + kTemporaryRandomLetters;

// Whose a temporary file is.
struct Writer {
    long pid = 0;
    uint64_t start = 0;     // clock ticks since boot
    std::string machine;    // 8 hex digits, kUnknownMachine when the machine has no id
    std::string boot;       // 8 hex digits
    // The process-id namespace the process id is one of (its inode number, 0 when unknown);
    // nothing in the older names, which do not say.
    std::optional<uint64_t> pidNamespace;
};

// The start of a small system file (those under /proc tell no size), empty when it cannot be read.
std::string readSystemFile(const char* path)
{
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        if (text.size() >= 65536)
            break;
    }
    ::close(fd);
    return text;
}

bool allHex(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

bool allDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first 8 hex digits of a machine or boot id (32 digits, a boot id with dashes), or empty.
std::string idDigits(const std::string& text)
{
    std::string id;
    for (const char c : text) {
        if (c == '-')
            continue;
        if (c == '\n')
            break;
        id += c;
    }
    if (id.size() != 32 || !allHex(id))
        return {};
    return id.substr(0, 8);
}

std::string machineDigits()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const std::string id = idDigits(readSystemFile(path));
        if (!id.empty() && id != kUnknownMachine)
            return id;
    }
    return kUnknownMachine;
}

// A process's start time (clock ticks since boot), from /proc/<pid>/stat; nothing when there is
// no such process.
std::optional<uint64_t> processStart(long pid)
{
    const std::string text = readSystemFile(("/proc/" + std::to_string(pid) + "/stat").c_str());
    // The command name in parentheses may hold anything; the fields follow its last ')', the
    // start time being the 22nd.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    size_t at = close + 1;
    for (int field = 3;; ++field) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end == at)
            return std::nullopt;
        if (field == 22) {
            const std::string value = text.substr(at, end - at);
            if (!allDigits(value))
                return std::nullopt;
            return std::strtoull(value.c_str(), nullptr, 10);
        }
        at = end;
    }
}

// The process id of this process as /proc tells it ("/proc/self"), or 0.
long procSelfPid()
{
    char link[32];
    const ssize_t n = ::readlink("/proc/self", link, sizeof link - 1);
    if (n <= 0)
        return 0;
    const std::string text(link, size_t(n));
    return allDigits(text) && text.size() <= 10 ? std::strtol(text.c_str(), nullptr, 10) : 0;
}

// The inode number of this process's process-id namespace ("pid:[4026531836]"), or 0.
uint64_t pidNamespace()
{
    char link[64];
    const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
    if (n <= 0)
        return 0;
    const std::string text(link, size_t(n));
    constexpr char kPrefix[] = "pid:[";
    if (text.rfind(kPrefix, 0) != 0 || text.back() != ']')
        return 0;
    const std::string digits = text.substr(sizeof kPrefix - 1, text.size() - sizeof kPrefix);
    if (!allDigits(digits) || digits.size() > kNamespaceDigits)
        return 0;
    return std::strtoull(digits.c_str(), nullptr, 10);
}

// This process, or nothing when the system does not say who it is. A /proc of another
// process-id namespace than this process's (a sandbox that kept the outer one) knows it under
// another id: its temporary names then say no writer.
std::optional<Writer> thisWriter()
{
    thread_local std::optional<Writer> writer;
    thread_local long forPid = -1;
    thread_local long forShown = -1;
    const long pid = long(::getpid());
    const long shown = procSelfPid();
    if (forPid != pid || forShown != shown) {
        forPid = pid;
        forShown = shown;
        writer.reset();
        const std::string boot = idDigits(readSystemFile("/proc/sys/kernel/random/boot_id"));
        const auto start = shown == pid ? processStart(pid) : std::nullopt;
        if (!boot.empty() && start)
            writer = Writer{pid, *start, machineDigits(), boot, pidNamespace()};
    }
    return writer;
}

std::string writerPart(const Writer& w)
{
    return std::to_string(w.pid) + "-" + std::to_string(w.start) + "-" + w.machine + w.boot +
           "-" + std::to_string(w.pidNamespace.value_or(0));
}

// "<pid>-<start>-<host digits>-<namespace>-<random letters>", the end of a temporary name, or
// the same without the namespace (the older names).
std::optional<Writer> parseWriter(const std::string& text)
{
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
        const size_t dash = text.find('-', at);
        fields.push_back(text.substr(at, dash == std::string::npos ? dash : dash - at));
        if (dash == std::string::npos || fields.size() > 5)
            break;
        at = dash + 1;
    }
    if (fields.size() != 4 && fields.size() != 5)
        return std::nullopt;
    const std::string& pid = fields[0];
    const std::string& start = fields[1];
    const std::string& host = fields[2];
    const std::string& letters = fields.back();
    if (!allDigits(pid) || pid.size() > 10 || !allDigits(start) || host.size() != kHostDigits ||
        !allHex(host) || letters.size() != kTemporaryRandomLetters ||
        !std::all_of(letters.begin(), letters.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        }))
        return std::nullopt;
    Writer w;
    w.pid = std::strtol(pid.c_str(), nullptr, 10);
    w.start = std::strtoull(start.c_str(), nullptr, 10);
    w.machine = host.substr(0, 8);
    w.boot = host.substr(8);
    if (fields.size() == 5) {
        if (!allDigits(fields[3]) || fields[3].size() > kNamespaceDigits)
            return std::nullopt;
        w.pidNamespace = std::strtoull(fields[3].c_str(), nullptr, 10);
    }
    return w;
}

// When this boot began, in seconds since the epoch; 0 when unknown.
time_t bootTime()
{
    struct timespec sinceBoot {};
    if (::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return 0;
    return std::time(nullptr) - sinceBoot.tv_sec;
}

// The writer of a temporary file last written at `written` is gone: on this boot of this
// machine and in this process-id namespace, its process of that id and start time has ended;
// on an earlier boot of this machine (known by its id), the file was not written since this
// boot began. A file of another machine, of another boot of a machine without an id, or of
// another process-id namespace on this boot (where the id names another process, if any), may
// still be written. An older name, which does not say its namespace, is taken as of this one.
bool writerGone(const Writer& w, const Writer& self, time_t written)
{
    if (w.machine != self.machine)
        return false;
    if (w.boot != self.boot) {
        const time_t booted = bootTime();
        return self.machine != kUnknownMachine && booted > 0 && written < booted;
    }
    if (w.pidNamespace && *w.pidNamespace != self.pidNamespace.value_or(0))
        return false;
    return processStart(w.pid) != w.start;
}

size_t folderNameMax(const std::string& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? size_t(longest) : size_t(NAME_MAX);
}

// The target's name cut so that a temporary name of `fixed` more bytes fits `limit`.
std::string cutName(const std::string& name, size_t limit, size_t fixed)
{
    size_t keep = std::min(name.size(), limit > fixed ? limit - fixed : 0);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep);
}

// Removes the temporary files in `folder` whose writer is gone; with a `prefix`, only those
// whose names start with it and go on with a writer part.
void removeAbandoned(const std::string& folder, const std::string& prefix)
{
    const auto self = thisWriter();
    if (!self)
        return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        // Most names are passed over before any string is made of them.
        if (entry->d_name[0] != '.' ||
            (!prefix.empty() && std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) ||
            (prefix.empty() && !std::strstr(entry->d_name, kSuffix)))
            continue;
        const std::string name = entry->d_name;
        std::string rest;
        if (!prefix.empty()) {
            rest = name.substr(prefix.size());
        } else {
            const auto suffix = name.rfind(kSuffix);
            if (suffix == 0)
                continue;
            rest = name.substr(suffix + sizeof kSuffix - 1);
        }
        const auto writer = parseWriter(rest);
        if (!writer)
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (writerGone(*writer, *self, st.st_mtime))
            ::unlinkat(dirFd, name.c_str(), 0);
    }
    ::closedir(dir);
}

}  // namespace

std::string temporaryFileStem(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);
    const size_t limit = folderNameMax(folder);
    const auto self = thisWriter();
    // A folder of very short names takes the name without its writer.
    if (self && limit >= kFixedWithWriter)
        return folder + "/." + cutName(name, limit, kFixedWithWriter) + kSuffix +
               writerPart(*self) + "-";
    return folder + "/." + cutName(name, limit, kFixedWithoutWriter) + kSuffix;
}

void removeAbandonedTemporaryFiles(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string cut = cutName(nameOf(target), folderNameMax(folder), kFixedWithWriter);
    removeAbandoned(folder, "." + cut + kSuffix);
}

void removeAbandonedTemporaryFilesIn(const std::string& folder)
{
    removeAbandoned(folder, {});
}
