#pragma once
// The string table: every user-visible text of the program, by numeric id.
#include <string>

namespace fw {

// Registers a text; a second registration of an id replaces the first.
void addString(int id, std::string text);
// The text of an id; an id that was never registered gives an empty text.
const std::string& loadString(int id);
bool hasString(int id);

}  // namespace fw
