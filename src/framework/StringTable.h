#pragma once
// The string table: every user-visible text of the program, by numeric id.
#include <string>

namespace fw {

// Registers a text; a second registration of an id replaces the first.
void addString(int id, std::string text);
// The text of an id. An id that was never registered gives an empty text and goes to the
// missing-text reporter.
const std::string& loadString(int id);
// The text of an id, null when it has none (texts that may be absent: command prompts).
const std::string* findString(int id);
bool hasString(int id);

// Receives every id that loadString was asked for and that has no text. The default writes a
// warning naming the id; the tests make it a failure of the running test. Null restores the
// default.
using MissingStringReporter = void (*)(int id);
void setMissingStringReporter(MissingStringReporter reporter);

}  // namespace fw
