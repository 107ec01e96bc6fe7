#pragma once
// printf-style formatting in the C locale, whatever locale the process runs in: the program's
// texts and files show numbers with a decimal point only.
#include <ctime>
#include <string>

namespace fw {

std::string formatInCLocale(const char* format, ...) __attribute__((format(printf, 1, 2)));
// strftime in the C locale: day and month names in English.
std::string timeInCLocale(const char* format, const std::tm& time);

}  // namespace fw
