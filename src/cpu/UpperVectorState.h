#pragma once
// Another library (a fill routine of the GUI toolkit, for one) may leave the upper halves of the
// 256-bit vector registers in use. On many processors every later legacy-SSE instruction then
// pays for the mixed state, so the frame and render kernels clear it at their entry where the
// processor has those registers; elsewhere this does nothing.
namespace cpu {

inline void clearUpperVectorState()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        asm volatile("vzeroupper");
#endif
}

}  // namespace cpu
