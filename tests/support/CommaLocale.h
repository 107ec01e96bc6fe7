#pragma once
// Runs a scope under the comma-decimal locale de_DE.UTF-8, as a user of that locale runs the
// program (the application object takes the process locale from the environment).
// scripts/locales.sh installs it; without it the test fails, naming the script.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>

namespace qvtest {

class CommaLocale {
public:
    CommaLocale()
    {
        const char* now = std::setlocale(LC_ALL, nullptr);
        previous_ = now ? now : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                break;
            }
        if (!active_)
            ADD_FAILURE() << "the locale de_DE.UTF-8 is not installed (scripts/locales.sh makes it)";
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// snprintf of one double in the C locale, whatever the process locale is: the reference for
// the program's own C-locale formatting.
inline std::string cLocaleText(const char* format, double value)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(c);
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    uselocale(previous);
    freelocale(c);
    return text;
}

}  // namespace qvtest
