#include "app/ExperimentRecord.h"

#include <algorithm>
#include <cstring>

void setExperimentName(ExperimentRecord& record, std::string_view name)
{
    const size_t n = std::min(name.size(), sizeof(record.name) - 1);
    std::memset(record.name, 0, sizeof(record.name));
    std::memcpy(record.name, name.data(), n);
}

std::string_view experimentName(const ExperimentRecord& record)
{
    const void* end = std::memchr(record.name, 0, sizeof(record.name));
    const size_t n = end ? static_cast<const char*>(end) - record.name : sizeof(record.name);
    return std::string_view(record.name, n);
}
