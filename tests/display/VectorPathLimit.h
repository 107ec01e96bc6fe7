#pragma once
// Limits the render kernels to one vector path for the life of a test scope.
#include "display/VectorPath.h"

#include <vector>

class VectorPathLimit {
public:
    explicit VectorPathLimit(display::VectorPath widest) { display::limitVectorPath(widest); }
    ~VectorPathLimit() { display::limitVectorPath(display::VectorPath::Avx2); }
    VectorPathLimit(const VectorPathLimit&) = delete;
    VectorPathLimit& operator=(const VectorPathLimit&) = delete;
};

// The paths this processor runs, the plain one first.
inline std::vector<display::VectorPath> vectorPathsOfThisProcessor()
{
    std::vector<display::VectorPath> paths;
    for (int p = 0; p <= int(display::processorVectorPath()); ++p)
        paths.push_back(display::VectorPath(p));
    return paths;
}

inline const char* vectorPathName(display::VectorPath p)
{
    switch (p) {
    case display::VectorPath::Scalar: return "scalar";
    case display::VectorPath::Sse2: return "SSE2";
    case display::VectorPath::Avx2: return "AVX2";
    }
    return "?";
}
