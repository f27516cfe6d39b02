#pragma once

namespace tessaro {

// Some libraries (Qt's own string routines among them) return with the upper
// halves of the AVX registers still in use. Until they are cleared, every SSE
// instruction of this program's code, which is all of its floating point, waits
// on them: on current processors ten times slower. The hot routines clear them
// on entry; it costs one instruction.
inline void clearUpperVectorState()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        asm volatile("vzeroupper");
#endif
}

} // namespace tessaro
