/*
 * Reads and writes the INI text behind the profile. profileSections finds the section headers and
 * the span of each section, profileLineParts splits one key=value line and decodes its key, and
 * the name and value codecs turn stored text into strings and back. A name escapes every byte
 * other than letters, digits, '_', '-' and '.' as %XX, and writes '/' as '\'. A value is quoted
 * when it holds ';', ',' or '=' or has a space at either end, and uses backslash escapes inside. A
 * value that begins with '@' gets a second '@', which decoding removes.
 */
#include "framework/ProfileText.h"

#include <algorithm>

namespace fw {
namespace {

bool plainNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only spaces, tabs and CR are trimmed, so a file with CRLF line ends reads like one with LF.
std::string_view trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Encodes a code point below 0x10000 as one to three UTF-8 bytes; the callers pass at most four
// hex digits, so no larger code comes in.
void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// %XX is a byte, %UXXXX a character; '\' stands for '/'.
std::string decodeName(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // %UXXXX needs four hex digits after the U: %U00E9 becomes the two bytes C3 A9. A
        // malformed one falls through to the %XX check, which keeps the '%' as it is.
        if (c == '%' && i + 5 < s.size() && s[i + 1] == 'U') {
            unsigned code = 0;
            bool ok = true;
            for (size_t k = 2; k < 6; ++k) {
                const int d = hexDigit(s[i + k]);
                ok = ok && d >= 0;
                code = code * 16 + unsigned(d < 0 ? 0 : d);
            }
            if (ok) {
                appendUtf8(out, code);
                i += 5;
                continue;
            }
        }
        // %41 gives 'A'; a '%' that is not followed by two hex digits is kept as written.
        if (c == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += char(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
            continue;
        }
        // A backslash decodes to '/', the inverse of encodeName.
        out += c == '\\' ? '/' : c;
    }
    return out;
}

std::string encodeName(const std::string& s)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (plainNameChar(c)) {
            out += char(c);
        } else if (c == '/') {
            out += '\\';
        } else {
            // A space becomes %20, and each byte of a multi-byte UTF-8 character is escaped
            // separately.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string decodeValue(std::string_view raw)
{
    std::string_view s = trimmed(raw);
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            // Quotes only switch whether a comma ends the value; the quotes themselves are
            // dropped.
            quoted = !quoted;
            continue;
        }
        if (c == '\\' && i + 1 < s.size()) {
            const char e = s[++i];
            switch (e) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            // \x takes up to four hex digits, so \x41 gives 'A'; a \x with no digits after it
            // yields a NUL byte.
            case 'x': {
                unsigned code = 0;
                size_t k = i + 1;
                for (; k < s.size() && k < i + 5 && hexDigit(s[k]) >= 0; ++k)
                    code = code * 16 + unsigned(hexDigit(s[k]));
                appendUtf8(out, code);
                i = k - 1;
                break;
            }
            default: out += e; break;
            }
            continue;
        }
        // Outside quotes a comma separates list items; a profile value here is one item.
        if (c == ',' && !quoted)
            break;
        out += c;
    }
    // A leading @@ is the escape encodeValue writes for a value that starts with '@', so one '@'
    // is dropped.
    if (out.rfind("@@", 0) == 0)
        out.erase(0, 1);
    return out;
}

std::string encodeValue(const std::string& s)
{
    std::string body;
    // A space at either end is quoted because trimming would strip it on reading.
    bool quote = !s.empty() && (s.front() == ' ' || s.back() == ' ');
    for (char c : s) {
        switch (c) {
        case '"': body += "\\\""; break;
        case '\\': body += "\\\\"; break;
        case '\n': body += "\\n"; break;
        case '\r': body += "\\r"; break;
        case '\t': body += "\\t"; break;
        case ';':
        case ',':
        // Outside quotes, a comma would end the value on reading; these three characters force
        // quoting.
        case '=':
            quote = true;
            body += c;
            break;
        default: body += c; break;
        }
    }
    if (body.rfind('@', 0) == 0)
        body.insert(body.begin(), '@');
    return quote ? "\"" + body + "\"" : body;
}

}  // namespace

std::vector<ProfileSectionSpan> profileSections(std::string_view text)
{
    std::vector<ProfileSectionSpan> sections;
    size_t at = 0;
    // Walks the text line by line. A line whose first non-blank character is '[' starts a section,
    // and the section before it ends where that line starts.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        size_t first = at;
        while (first < end && (text[first] == ' ' || text[first] == '\t'))
            ++first;
        if (first < end && text[first] == '[') {
            const std::string_view line = trimmed(text.substr(at, end - at));
            if (!sections.empty())
                sections.back().end = at;
            const size_t close = line.find(']');
            // A header without its bracket starts a part of no section.
            ProfileSectionSpan s;
            if (close != std::string_view::npos)
                s.name = decodeName(trimmed(line.substr(1, close - 1)));
            s.begin = at;
            // The body starts after the header's line break, or at the end of the text for a last
            // header without one. The end stays at the end of the text until a later header moves
            // it.
            s.body = std::min(end + 1, text.size());
            s.end = text.size();
            if (close == std::string_view::npos)
                s.name = std::string(1, '\0');   // matches no name asked for
            sections.push_back(std::move(s));
        }
        at = end + 1;
    }
    return sections;
}

bool profileLineParts(std::string_view line, std::string& decoded, std::string_view& key,
                      std::string_view& value)
{
    const std::string_view t = trimmed(line);
    // Blank lines, headers and lines starting with ';' or '#' carry no value.
    if (t.empty() || t.front() == '[' || t.front() == ';' || t.front() == '#')
        return false;
    // The first '=' splits the line, so a key never holds '=' (encodeName escapes it), while a
    // value may.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    const std::string_view written = trimmed(line.substr(0, equals));
    if (written.empty())
        return false;
    // A name without escapes is its own decoding.
    if (written.find_first_of("%\\") == std::string_view::npos) {
        key = written;
    } else {
        // The decoded text is owned by `decoded`, so `key` is valid only until the caller reuses
        // that string.
        decoded = decodeName(written);
        key = decoded;
    }
    // The value is left raw, untrimmed and still encoded; profileDecodedValue decodes it.
    value = line.substr(equals + 1);
    return true;
}

std::string profileDecodedValue(std::string_view written) { return decodeValue(written); }

std::string profileSectionHeader(const std::string& name) { return '[' + encodeName(name) + "]\n"; }

// Key "a b" with value "x,y" gives the line a%20b="x,y" followed by a line break.
std::string profileEntryLine(const std::string& key, const std::string& value)
{
    return encodeName(key) + '=' + encodeValue(value) + '\n';
}

}  // namespace fw
