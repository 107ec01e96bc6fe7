/*
 * The table is a function-local static, made on first use whatever the order of static
 * initialisation. loadString tries findString first; on a miss it calls the current reporter and
 * returns one shared empty string.
 */
#include "framework/StringTable.h"

#include <cstdio>
#include <unordered_map>

namespace fw {
namespace {
std::unordered_map<int, std::string>& table()
{
    static std::unordered_map<int, std::string> t;
    return t;
}

void warnMissing(int id) { std::fprintf(stderr, "No text for string id %d\n", id); }

MissingStringReporter missingReporter = warnMissing;
}  // namespace

void addString(int id, std::string text) { table()[id] = std::move(text); }

const std::string& loadString(int id)
{
    if (const std::string* text = findString(id))
        return *text;
    missingReporter(id);
    // Static, so the returned reference stays valid for the whole program.
    static const std::string empty;
    return empty;
}

const std::string* findString(int id)
{
    auto it = table().find(id);
    return it == table().end() ? nullptr : &it->second;
}

bool hasString(int id) { return findString(id) != nullptr; }

void setMissingStringReporter(MissingStringReporter reporter)
{
    // Null falls back to warnMissing, so loadString never calls a null reporter.
    missingReporter = reporter ? reporter : warnMissing;
}

}  // namespace fw
