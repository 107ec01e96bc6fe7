#include "framework/StringTable.h"

#include <unordered_map>

namespace fw {
namespace {
std::unordered_map<int, std::string>& table()
{
    static std::unordered_map<int, std::string> t;
    return t;
}
}  // namespace

void addString(int id, std::string text) { table()[id] = std::move(text); }

const std::string& loadString(int id)
{
    static const std::string empty;
    auto it = table().find(id);
    return it == table().end() ? empty : it->second;
}

bool hasString(int id) { return table().count(id) != 0; }

}  // namespace fw
