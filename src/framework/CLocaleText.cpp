/*
 * Formats text by printf and strftime rules in the C locale for the length of one call. uselocale
 * switches only the calling thread's locale and restores the previous one afterwards, so other
 * threads keep theirs.
 */
#include "framework/CLocaleText.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <locale.h>
#include <vector>

namespace fw {

namespace {

// Switches this thread to the C locale for its lifetime.
class CLocaleScope {
public:
    CLocaleScope()
    {
        // The C locale object is made once and kept for the program's life. When newlocale fails,
        // nothing is switched and the text follows the current locale.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (c)
            previous_ = uselocale(c);
    }
    ~CLocaleScope()
    {
        if (previous_)
            uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = locale_t(nullptr);
};

}  // namespace

std::string formatInCLocale(const char* format, ...)
{
    const CLocaleScope c;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // A first pass with no buffer measures the length. It uses up `args`, which is why the copy
    // `again` feeds the real pass. A length of 0 or an error gives an empty string.
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(size_t(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, again);
        out.assign(buf.data(), size_t(n));
    }
    va_end(again);
    return out;
}

std::string timeInCLocale(const char* format, const std::tm& time)
{
    const CLocaleScope c;
    char text[256] = {};
    std::strftime(text, sizeof text, format, &time);
    return text;
}

}  // namespace fw
