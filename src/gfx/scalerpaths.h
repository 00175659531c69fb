#pragma once
// scalerpaths -- the vector paths every scaler frame is built for, the pixels a frame reads
// and writes, and SCALER, which builds one scaler's frame for each path.

#include <cstdint>
#include <iterator>

// The scalers run once per presented frame on small handheld processors, so they work on
// whole vectors (the vector extensions of GCC and Clang: NEON on ARM, SSE or AVX2 on x86,
// plain integers elsewhere). 16-bit pixels are vector lanes; 3-byte pixels are moved with
// byte shuffles, and Scale2X compares them as 32-bit lanes. Shuffles stay inside 16-byte lanes, so a
// 32-byte result is stored as two 16-byte halves. On x86-64 the frame loops are compiled
// three times: for AVX2 (32-byte vectors), for SSE4.1 (with SSSE3's byte shuffles and its
// own blends) and for the SSE2 that every x86-64 has; the processor picks at run time.
// SSE2 has no byte shuffles, so there the frames take BYTE_SHUFFLES false and build what
// they would shuffle from 32-bit shuffles, unpacks, shifts and masks.
#if defined(__x86_64__) && defined(__GNUC__)
#define SCALER_X86 1
#else
#define SCALER_X86 0
#endif
// The name of the build's own 16-byte vectors, as tests and benchmarks report them. 32-bit
// ARM builds have NEON only where the compiler is told the processor has it (Debian's
// armhf does not), and GCC then works the vectors out in plain integers.
#if defined(__x86_64__)
#define SCALER_PORTABLE_NAME "sse2"
#elif defined(__ARM_NEON)
#define SCALER_PORTABLE_NAME "neon"
#else
#define SCALER_PORTABLE_NAME "plain"
#endif
// Whether the build's own 16-byte vectors shuffle bytes freely: all but x86-64's SSE2.
#if defined(__x86_64__) && !defined(__SSSE3__)
#define PORTABLE_BYTE_SHUFFLES false
#else
#define PORTABLE_BYTE_SHUFFLES true
#endif

// The pixels of one frame: the source rows and the output rows, each with its pitch.
struct ScalerSurfaces {
    const uint8_t* src;
    int sp;   // pitches in bytes
    uint8_t* dst;
    int dp;
};
using ScalerFrame = void (*)(const ScalerSurfaces& s);

// The paths, widest first, as Scaling.cpp's table of paths lists them.
constexpr int SCALER_PATH_COUNT = SCALER_X86 ? 3 : 1;

// Locks fscreen then screen, runs frames[path] of the path chosen for this processor on
// the back buffer and the picture's place in the display, unlocks screen then fscreen.
void presentScaled(const ScalerFrame* frames);

// SCALER(Name, frame call) defines the public scaler Name(). The frame call is written
// with the path's vector size VB, its BYTE_SHUFFLES and the surfaces s; it becomes the
// frame template Name##Any<VB, BYTE_SHUFFLES>, built once per path in a function compiled
// for that path's processor (the frame's steps are always inlined into it), in the order
// of the paths.
#if SCALER_X86
#define SCALER_X86_FRAMES(frame)                                                              \
    __attribute__((target("avx2"))) void frame##Avx2(const ScalerSurfaces& s)                 \
    {                                                                                         \
        frame<32, true>(s);                                                                   \
    }                                                                                         \
    __attribute__((target("sse4.1"))) void frame##Sse41(const ScalerSurfaces& s)              \
    {                                                                                         \
        frame<16, true>(s);                                                                   \
    }
#define SCALER_X86_LIST(frame) frame##Avx2, frame##Sse41,
#else
#define SCALER_X86_FRAMES(frame)
#define SCALER_X86_LIST(frame)
#endif

#define SCALER(Name, ...)                                                                     \
    namespace {                                                                               \
    template <int VB, bool BYTE_SHUFFLES>                                                     \
    SCALER_INLINE void Name##Any(const ScalerSurfaces& s)                                     \
    {                                                                                         \
        __VA_ARGS__;                                                                          \
    }                                                                                         \
    SCALER_X86_FRAMES(Name##Any)                                                              \
    void Name##AnyPortable(const ScalerSurfaces& s)                                           \
    {                                                                                         \
        Name##Any<16, PORTABLE_BYTE_SHUFFLES>(s);                                             \
    }                                                                                         \
    constexpr ScalerFrame Name##Paths[] = {SCALER_X86_LIST(Name##Any) Name##AnyPortable};     \
    static_assert(std::size(Name##Paths) == SCALER_PATH_COUNT);                               \
    }                                                                                         \
    void Name()                                                                               \
    {                                                                                         \
        presentScaled(Name##Paths);                                                           \
    }
