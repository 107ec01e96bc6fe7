#pragma once
// Which vector instructions the render kernels use. The widest the processor has is the default;
// a narrower one can be asked for, so that every path can be compared with the plain one.
namespace display {

enum class VectorPath { Scalar = 0, Sse2 = 1, Avx2 = 2 };

// The widest path this processor runs.
VectorPath processorVectorPath();

// The path the kernels take now: the processor's, or the narrower one asked for.
VectorPath vectorPath();

// Limits the kernels to `widest` (never wider than the processor's); Avx2 lifts the limit.
void limitVectorPath(VectorPath widest);

inline bool vectorPathAtLeast(VectorPath p) { return int(vectorPath()) >= int(p); }

}  // namespace display
