/*
 * Parses the text cameras file into a SimCameraSet, and loads it from a path or from the
 * QVIMAGE_CAMERAS variable. Parser::run reads the file line by line, strips '#' comments and
 * surrounding blanks, rejects control characters, splits off the key and hands the rest to
 * Parser::line. Parser::line fills the camera and port that cam_ and port_ point at. A 'camera'
 * line first closes the previous camera through endCamera, which checks its ports, speeds and set
 * point; the end of the file closes the last one. The first error stops parsing with a message
 * naming the line, and the output set is written only on success.
 */
#include "cameralib/SimCameraFile.h"

#include "files/RegularFile.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <locale>
#include <map>
#include <sstream>
#include <vector>

namespace camlib {
namespace {

// Strips only blanks, tabs and carriage returns, so files with CRLF line ends read like LF ones;
// an all-blank line becomes empty.
std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& s)
{
    // Splits on any whitespace the stream skips, so runs of blanks or tabs count as one separator.
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// A whole number: decimal (leading zeros are decimal too) or hexadecimal after "0x", with an
// optional sign. Read the same under every locale.
bool toInteger(const std::string& w, int64_t min, int64_t max, int64_t* out)
{
    // The sign is read before the 0x prefix, so "-0x10" reads as -16.
    const char* p = w.data();
    const char* const end = p + w.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    int base = 10;
    // "0x" alone is too short for hexadecimal; it is then read as decimal and fails at the 'x'.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // from_chars takes no sign of its own for an unsigned magnitude: "--1" and "-+1" fail here.
    uint64_t magnitude = 0;
    const auto [stop, ec] = std::from_chars(p, end, magnitude, base);
    // p == end rejects an empty word or a lone sign. A magnitude above INT64_MAX fails rather than
    // wrapping, so the negation below cannot overflow.
    if (p == end || ec != std::errc() || stop != end || magnitude > uint64_t(INT64_MAX))
        return false;
    const int64_t v = negative ? -int64_t(magnitude) : int64_t(magnitude);
    // The range is checked after the sign is applied: "-1" fails for a field whose minimum is 0.
    if (v < min || v > max)
        return false;
    *out = v;
    return true;
}

// A decimal number with a point, as "0.5", "2", "1e-3"; never with the user's decimal sign.
bool toReal(const std::string& w, double min, double max, double* out)
{
    const char* p = w.data();
    const char* const end = p + w.size();
    // from_chars takes no leading '+', so a single one is skipped; when another sign follows it is
    // kept, so that "+-1" and "++1" still fail.
    if (p != end && *p == '+' && end - p > 1 && p[1] != '-' && p[1] != '+')
        ++p;
    double v = 0;
    // The general format takes fixed and exponent forms with '.' whatever the locale. "nan" fails
    // the range test below, and "inf" fails because every range here is finite.
    const auto [stop, ec] = std::from_chars(p, end, v, std::chars_format::general);
    // !(v >= min) also refuses a non-number.
    if (p == end || ec != std::errc() || stop != end || !(v >= min) || !(v <= max))
        return false;
    *out = v;
    return true;
}

// The characters of a UTF-8 text: its bytes but the continuation bytes.
size_t characterCount(const std::string& s)
{
    // Counts the bytes that are not of the form 10xxxxxx: "é" is two bytes but one character.
    size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The first control character of `s` (a byte below 0x20, or 0x7F) other than those `allowed`,
// or -1.
int controlCharacter(const std::string& s, const char* allowed)
{
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        // NUL is refused even when listed, because strchr would report a match on the terminator
        // of `allowed`.
        if ((b < 0x20 || b == 0x7F) && (b == 0 || !std::strchr(allowed, c)))
            return b;
    }
    return -1;
}

std::string controlCharacterText(int b)
{
    // Two uppercase hex digits; byte 0x1B gives "the line holds a control character (0x1B)". b
    // stays below 0x80 here, so both digits index the table.
    static const char digits[] = "0123456789ABCDEF";
    return std::string("the line holds a control character (0x") + digits[b >> 4] +
           digits[b & 15] + ")";
}

// Ranges that keep the sensor's physics finite: no product of them overflows.
struct RealRange {
    // Inclusive bounds passed to toReal.
    double min, max;
};
constexpr RealRange kReadNoise{0.0, 1e6};          // electrons
constexpr RealRange kElectronsPerCount{1e-3, 1e6};
constexpr RealRange kDarkCurrent{0.0, 1e6};        // electrons per pixel per second
constexpr RealRange kDarkDoubling{1.0, 100.0};     // degrees
constexpr RealRange kSceneLevel{0.0, 1e9};         // electrons per pixel per second

std::string numberText(double v)
{
    std::ostringstream out;
    // The classic locale keeps '.' as the decimal sign and adds no digit grouping, so 1e6 prints
    // as "1e+06" for every user.
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

// The gain indices a speed may accept: those a caller's gain choice can name (1 to 16). A speed
// of higher gains only could never be used.
constexpr int64_t kHighestGainIndex = 16;

// "1-3", "1,2,4" or a mix of gain indices 1 to kHighestGainIndex.
bool toGainMask(const std::string& w, uint32_t* out)
{
    // Each comma-separated part is one index or an inclusive range, and bit g stands for index g:
    // "1-3" gives 0xE, and "1,4" gives 0x12.
    uint32_t mask = 0;
    std::istringstream in(w);
    for (std::string part; std::getline(in, part, ',');) {
        const auto dash = part.find('-');
        int64_t lo = 0, hi = 0;
        if (dash == std::string::npos) {
            // An empty part, as in "1,,2", fails here, and so does a part such as "-3", whose
            // empty left side fails below.
            if (!toInteger(part, 1, kHighestGainIndex, &lo))
                return false;
            hi = lo;
        } else if (!toInteger(part.substr(0, dash), 1, kHighestGainIndex, &lo) ||
                   !toInteger(part.substr(dash + 1), 1, kHighestGainIndex, &hi) || hi < lo) {
            return false;
        }
        for (int64_t g = lo; g <= hi; ++g)
            mask |= 1u << g;
    }
    // Every part that parses sets at least one bit, so a zero mask means the word held no part at
    // all.
    if (mask == 0)
        return false;
    *out = mask;
    return true;
}

// Holds the set under construction and cursors into it. cam_ and port_ point into vectors of set_,
// and each is reassigned right after the emplace_back that may move its target.
class Parser {
public:
    // run keeps lineNumber_ and set_ from any earlier call, so each text needs a fresh Parser, as
    // parseCameraFile provides.
    bool run(const std::string& text, SimCameraSet* out, std::string* error);

private:
    bool line(const std::string& key, const std::string& rest, std::string* why);
    // Ends the current camera; `where` names the line (or the end of the file) that ends it.
    bool endCamera(const std::string& where, std::string* error);

    SimCameraSet set_;
    SimCameraDescription* cam_ = nullptr;
    SimPort* port_ = nullptr;
    // Counts every line, blank and comment lines included, so messages match the line numbers an
    // editor shows.
    int lineNumber_ = 0;
    int setpointLine_ = 0;   // the line of the camera's set point; 0: not given
};

std::string lineText(int number) { return "line " + std::to_string(number); }

bool Parser::endCamera(const std::string& where, std::string* error)
{
    // With no camera yet there is nothing to close, as for the first 'camera' line or an empty
    // file.
    if (!cam_)
        return true;
    SimCameraDescription& c = *cam_;
    if (c.ports.empty()) {
        *error = where + ": camera \"" + c.name + "\" has no port";
        return false;
    }
    for (const SimPort& p : c.ports)
        if (p.speeds.empty()) {
            *error = where + ": port \"" + p.name + "\" of camera \"" + c.name + "\" has no speed";
            return false;
        }
    // The chip is always at its set point, so the set point lies within the range the camera
    // reports. One the file gives is checked against the range wherever that line stands; the
    // default is brought into the range.
    if (c.setpoint < c.setpointLower || c.setpoint > c.setpointUpper) {
        if (setpointLine_ != 0) {
            *error = lineText(setpointLine_) + ": the set point " + std::to_string(c.setpoint) +
                     " is outside the set-point range " + std::to_string(c.setpointLower) +
                     " to " + std::to_string(c.setpointUpper);
            return false;
        }
        // For example, the default -2000 with the range 0 to 2500 becomes 0, and with the range
        // -5000 to -3000 it becomes -3000.
        c.setpoint = c.setpoint < c.setpointLower ? c.setpointLower : c.setpointUpper;
    }
    return true;
}

bool Parser::run(const std::string& text, SimCameraSet* out, std::string* error)
{
    std::istringstream in(text);
    // getline drops the '\n'; a '\r' left by a CRLF ending is removed by trim.
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber_;
        // Everything from the first '#' on is a comment, so no value, not even a name, can contain
        // '#'.
        const auto hash = raw.find('#');
        const std::string l = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (l.empty())
            continue;
        std::string why;
        // Blanks and tabs separate; no other control character has a place in a setting.
        if (const int b = controlCharacter(l, "\t"); b >= 0) {
            *error = lineText(lineNumber_) + ": " + controlCharacterText(b);
            return false;
        }
        const auto gap = l.find_first_of(" \t");
        const std::string key = l.substr(0, gap);
        const std::string rest = gap == std::string::npos ? std::string() : trim(l.substr(gap));
        // The previous camera is closed before the new line is parsed, so its errors name the line
        // that ended it.
        if (key == "camera" && !endCamera(lineText(lineNumber_), error))
            return false;
        if (!line(key, rest, &why)) {
            *error = lineText(lineNumber_) + ": " + why;
            return false;
        }
    }
    // The last camera is closed and checked at the end of the file.
    if (!endCamera("end of file", error))
        return false;
    // An empty or comment-only file fails rather than yielding a library with no cameras.
    if (set_.cameras.empty()) {
        *error = "no camera described";
        return false;
    }
    *out = std::move(set_);
    return true;
}

bool Parser::line(const std::string& key, const std::string& rest, std::string* why)
{
    const std::vector<std::string> w = words(rest);
    // The word count must match exactly: extra values are an error, not ignored.
    auto count = [&](size_t n) {
        if (w.size() == n)
            return true;
        *why = "\"" + key + "\" takes " + std::to_string(n) + " value(s)";
        return false;
    };
    // Values are range-checked in 64 bits before the cast. Every call here passes bounds that fit
    // the field's own type, so the cast never truncates.
    auto integer = [&](size_t i, int64_t min, int64_t max, auto* field) {
        int64_t v;
        if (!toInteger(w[i], min, max, &v)) {
            *why = "\"" + w[i] + "\" is not a whole number from " + std::to_string(min) + " to " +
                   std::to_string(max);
            return false;
        }
        *field = static_cast<std::remove_pointer_t<decltype(field)>>(v);
        return true;
    };
    // The field is written only when toReal succeeds, so a failed value leaves the default in
    // place.
    auto real = [&](size_t i, RealRange range, double* field) {
        if (!toReal(w[i], range.min, range.max, field)) {
            *why = "\"" + w[i] + "\" is not a number from " + numberText(range.min) + " to " +
                   numberText(range.max);
            return false;
        }
        return true;
    };
    constexpr int64_t u16 = 65535, s16min = -32768, s16max = 32767;
    constexpr int64_t u32 = std::numeric_limits<uint32_t>::max();

    // The only key accepted before any camera, since it belongs to the whole set.
    if (key == "library-version")
        return count(1) && integer(0, 0, u16, &set_.libraryVersion);
    // Names are shown as they are; a tab in one would be taken for a blank nowhere else.
    const bool named = key == "camera" || key == "port" || key == "chip" || key == "serial-text";
    if (named) {
        // Here even a tab is refused, unlike the check on the whole line.
        if (const int b = controlCharacter(rest, ""); b >= 0) {
            *why = controlCharacterText(b);
            return false;
        }
    }
    if (key == "camera") {
        if (rest.empty()) {
            *why = "a camera needs a name";
            return false;
        }
        // Characters are counted before bytes, so the message matches what the user sees. Twenty
        // two-byte characters pass this test but fail the next one at 40 bytes.
        if (characterCount(rest) > 31) {
            *why = "camera names have at most 31 characters";
            return false;
        }
        // The library hands a name over in 32 bytes, its terminator included.
        if (rest.size() > 31) {
            *why = "camera names take at most 31 bytes as UTF-8";
            return false;
        }
        // Names are compared byte for byte, so names that differ only in case are both accepted.
        for (const SimCameraDescription& c : set_.cameras)
            if (c.name == rest) {
                *why = "a second camera named \"" + rest + "\"";
                return false;
            }
        set_.cameras.emplace_back();
        cam_ = &set_.cameras.back();
        cam_->name = rest;
        // The default scene seed is the camera's 1-based position, so cameras differ unless
        // 'scene-seed' says otherwise.
        cam_->sceneSeed = uint32_t(set_.cameras.size());
        // A new camera starts with no port and no set-point line, so port keys and the set-point
        // error apply to this camera alone.
        port_ = nullptr;
        setpointLine_ = 0;
        return true;
    }
    // Every key below belongs to a camera.
    if (!cam_) {
        *why = "\"" + key + "\" before the first camera";
        return false;
    }
    SimCameraDescription& c = *cam_;
    if (key == "port") {
        if (rest.empty()) {
            *why = "a port needs a name";
            return false;
        }
        // A camera takes at most 255 ports; the 256th is an error.
        if (c.ports.size() == 255) {
            *why = "too many ports";
            return false;
        }
        c.ports.emplace_back();
        port_ = &c.ports.back();
        port_->name = rest;
        return true;
    }
    // These keys apply to the most recent port of the current camera.
    if (key == "speed" || key == "max-gain" || key == "multiplies") {
        if (!port_) {
            *why = "\"" + key + "\" before the camera's first port";
            return false;
        }
        if (key == "max-gain")
            return count(1) && integer(0, 0, s16max, &port_->maxGainIndex);
        if (key == "multiplies") {
            int64_t v = 0;
            if (!count(1) || !integer(0, 0, 1, &v))
                return false;
            port_->multiplies = v != 0;
            return true;
        }
        // Pixel time in ns (1 to 65535), bit depth (1 to 16), read noise, electrons per count and
        // the gain list, as in "speed 100 16 8 1.0 1-2".
        if (!count(5))
            return false;
        SimSpeed s;
        if (!integer(0, 1, u16, &s.pixelTime) || !integer(1, 1, 16, &s.bitDepth) ||
            !real(2, kReadNoise, &s.readNoise) || !real(3, kElectronsPerCount, &s.electronsPerAdu))
            return false;
        if (!toGainMask(w[4], &s.gainMask)) {
            *why = "\"" + w[4] + "\" is not a list of gain indices 1 to " +
                   std::to_string(kHighestGainIndex) + " (like 1-3 or 1,2,4)";
            return false;
        }
        port_->speeds.push_back(s);
        return true;
    }
    // The rest of the line is taken as one text, inner blanks included.
    if (key == "chip") {
        c.chipName = rest;
        return true;
    }
    // serial-text and serial-number override each other: the later of the two decides whether the
    // camera reports a text or a number.
    if (key == "serial-text") {
        c.serialText = rest;
        c.hasSerialText = true;
        return true;
    }
    if (key == "serial-number") {
        c.hasSerialText = false;
        return count(1) && integer(0, 0, u32, &c.serialNumber);
    }
    if (key == "size") {
        if (!count(2) || !integer(0, 1, u16, &c.width) || !integer(1, 1, u16, &c.height))
            return false;
        // 64 million here means 67,108,864 pixels: 8192 x 8192 is exactly that and passes, while
        // 8193 x 8192 fails. The product is formed in 64 bits.
        if (int64_t(c.width) * c.height > 64ll * 1024 * 1024) {
            *why = "the chip has more than 64 million pixels";
            return false;
        }
        return true;
    }
    if (key == "serial-scan")
        return count(2) && integer(0, 0, u16, &c.serialPrescan) &&
               integer(1, 0, u16, &c.serialPostscan);
    if (key == "parallel-mask")
        return count(2) && integer(0, 0, u16, &c.parallelPremask) &&
               integer(1, 0, u16, &c.parallelPostmask);
    if (key == "pixel-size")
        return count(2) && integer(0, 0, u16, &c.serialPixelSize) &&
               integer(1, 0, u16, &c.parallelPixelSize);
    if (key == "pixel-distance")
        return count(2) && integer(0, 0, u16, &c.serialPixelDistance) &&
               integer(1, 0, u16, &c.parallelPixelDistance);
    if (key == "full-well")
        return count(1) && integer(0, 1, u32, &c.fullWell);
    if (key == "frame-transfer")
        return count(1) && integer(0, 0, 1, &c.frameTransfer);
    if (key == "summing-well")
        return count(1) && integer(0, 0, 1, &c.summingWell);
    if (key == "mpp")
        return count(1) && integer(0, s16min, s16max, &c.mppCapability);
    if (key == "cooling")
        return count(1) && integer(0, s16min, s16max, &c.coolingMode);
    if (key == "setpoint-range") {
        // The lower and upper bounds are checked only against each other here. The set point is
        // checked against them when the camera ends, so these lines may come in any order.
        if (!count(2) || !integer(0, s16min, s16max, &c.setpointLower) ||
            !integer(1, s16min, s16max, &c.setpointUpper))
            return false;
        if (c.setpointLower > c.setpointUpper) {
            *why = "the lower set point is above the upper one";
            return false;
        }
        return true;
    }
    if (key == "setpoint") {
        // The line is recorded before the value is parsed; if parsing fails, the run stops anyway.
        setpointLine_ = lineNumber_;
        return count(1) && integer(0, s16min, s16max, &c.setpoint);
    }
    if (key == "color-mode")
        return count(1) && integer(0, s16min, s16max, &c.colorMode);
    if (key == "adc-offset") {
        // "none" means the camera reports no ADC offset. Any other word is an offset in counts,
        // and giving one turns support back on.
        if (w.size() == 1 && w[0] == "none") {
            c.adcOffsetSupported = false;
            return true;
        }
        c.adcOffsetSupported = true;
        return count(1) && integer(0, 0, u16, &c.adcOffset);
    }
    if (key == "clear-count")
        return count(1) && integer(0, 0, u16, &c.clearCount);
    if (key == "clearing-mode")
        return count(1) && integer(0, 0, s16max, &c.clearingMode);
    if (key == "clocking-mode")
        return count(1) && integer(0, 0, s16max, &c.clockingMode);
    if (key == "shutter")
        return count(3) && integer(0, 0, u16, &c.shutterOpenDelay) &&
               integer(1, 0, u16, &c.shutterCloseDelay) && integer(2, 0, 4, &c.shutterOpenMode);
    if (key == "shutter-kind") {
        if (w.size() != 1 || (w[0] != "none" && w[0] != "mechanical")) {
            *why = "\"shutter-kind\" is none or mechanical";
            return false;
        }
        c.shutterKind = w[0] == "none" ? SimShutterKind::None : SimShutterKind::Mechanical;
        return true;
    }
    if (key == "mult-gain") {
        if (!count(3) || !integer(0, 0, u16, &c.multGainMin) ||
            !integer(1, 0, u16, &c.multGainMax) || !integer(2, 0, u16, &c.multGainCurrent))
            return false;
        // For example "0 4095 5000" fails, because the current value is above the maximum.
        if (c.multGainMin > c.multGainMax || c.multGainCurrent < c.multGainMin ||
            c.multGainCurrent > c.multGainMax) {
            *why = "the multiplication gain needs minimum <= current <= maximum";
            return false;
        }
        c.hasMultGain = true;
        return true;
    }
    if (key == "resolutions") {
        if (w.empty() || w.size() > 8) {
            *why = "\"resolutions\" takes 1 to 8 values";
            return false;
        }
        // A second 'resolutions' line replaces the list, and the current resolution resets to its
        // first value. A later 'resolution-current' line may choose another; its value is taken as
        // given.
        c.resolutions.clear();
        for (size_t i = 0; i < w.size(); ++i) {
            uint32_t r;
            if (!integer(i, 0, u32, &r))
                return false;
            c.resolutions.push_back(r);
        }
        c.currentResolution = c.resolutions.front();
        return true;
    }
    if (key == "resolution-current")
        return count(1) && integer(0, 0, u32, &c.currentResolution);
    if (key == "firmware")
        return count(2) && integer(0, 0, u16, &c.cameraFirmware) &&
               integer(1, 0, u16, &c.interfaceFirmware);
    if (key == "driver-version")
        return count(1) && integer(0, 0, u16, &c.driverVersion);
    if (key == "dark-current") {
        return count(2) && real(0, kDarkCurrent, &c.darkCurrent) &&
               real(1, kDarkDoubling, &c.darkDoubling);
    }
    if (key == "noise") {
        if (w.size() != 1 || (w[0] != "on" && w[0] != "off")) {
            *why = "\"noise\" is on or off";
            return false;
        }
        c.noise = w[0] == "on";
        return true;
    }
    if (key == "scene") {
        // Two words give one level for all three colours; four give red, green and blue.
        if (w.empty() || (w[0] != "pattern" && w[0] != "flat") || (w.size() != 2 && w.size() != 4)) {
            *why = "\"scene\" is pattern or flat, then one level or three (red green blue)";
            return false;
        }
        c.scene = w[0] == "flat" ? SimSceneKind::Flat : SimSceneKind::Pattern;
        for (size_t i = 0; i < 3; ++i)
            if (!real(w.size() == 2 ? 1 : 1 + i, kSceneLevel, &c.sceneLevel[i]))
                return false;
        return true;
    }
    if (key == "scene-seed")
        return count(1) && integer(0, 0, u32, &c.sceneSeed);
    *why = "unknown key \"" + key + "\"";
    return false;
}

}  // namespace

// A fresh Parser serves each call. error may be null, and on failure *out keeps its old contents,
// since run writes it only on success.
bool parseCameraFile(const std::string& text, SimCameraSet* out, std::string* error)
{
    Parser parser;
    std::string why;
    if (!parser.run(text, out, &why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool loadCameraFile(const std::string& path, SimCameraSet* out, std::string* error)
{
    std::vector<uint8_t> bytes;
    const RegularFileRead read = readRegularFile(path, bytes, kMaxCameraFileBytes);
    // Each failed read becomes a message naming the path; any result other than NotRegular or
    // TooLarge is reported as unreadable.
    if (read != RegularFileRead::Read) {
        if (error) {
            *error = read == RegularFileRead::NotRegular ? path + " is not a regular file"
                     : read == RegularFileRead::TooLarge
                         ? path + " is longer than a cameras file can be (" +
                               std::to_string(kMaxCameraFileBytes) + " bytes)"
                         : "cannot read " + path;
        }
        return false;
    }
    std::string why;
    if (!parseCameraFile(std::string(bytes.begin(), bytes.end()), out, &why)) {
        if (error)
            *error = path + ", " + why;
        return false;
    }
    return true;
}

SimCameraSet camerasFromEnvironment(std::string* error)
{
    // An unset or empty variable selects the built-in cameras. A file that fails yields an empty
    // set plus the error, never the built-in cameras.
    const char* path = std::getenv("QVIMAGE_CAMERAS");
    if (!path || !*path)
        return builtInCameras();
    SimCameraSet set;
    if (!loadCameraFile(path, &set, error))
        return SimCameraSet{};
    return set;
}

}  // namespace camlib
