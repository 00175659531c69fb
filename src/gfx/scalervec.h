#pragma once
// scalervec -- the vectors every scaler frame is built from: their types, loads and stores,
// shuffle masks, and 3-byte pixels packed into and out of 32-bit lanes.

#include "gfx/gfx_sdl.h"
#include "gfx/scalerpaths.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

// The x86 header declares the builtins of every instruction set, the AVX2 ones included.
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

// The helpers taking or returning 32-byte vectors are always inlined into the AVX2 loops,
// so GCC's note that their calling convention differs without AVX never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

#define SCALER_INLINE inline __attribute__((always_inline))

constexpr int SRC_W = SCREEN_W, SRC_H = SCREEN_H;
constexpr int BLOCK = 16;              // 3-byte pixels per block: 48 source bytes, 3 vectors
// The 2x frames below are written for a source of W x H pixels: the back buffer, or the
// 640x480 picture that the 4x enlargements double once more. Output rows are 2W pixels.
template <int W>
constexpr int ROW24 = 2 * W * 3;   // bytes of one output row at 3 bytes per pixel

typedef uint8_t u8x16 __attribute__((vector_size(16)));

// Vectors of VB bytes (16 or 32).
template <int VB>
struct Vec {
    typedef uint8_t u8 __attribute__((vector_size(VB)));
    typedef uint16_t u16 __attribute__((vector_size(VB)));
    typedef int16_t s16 __attribute__((vector_size(VB)));
    typedef uint32_t u32 __attribute__((vector_size(VB)));
    typedef uint64_t u64 __attribute__((vector_size(VB)));
};

template <typename V>
SCALER_INLINE V load(const uint8_t* p)
{
    V v;
    memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
SCALER_INLINE void store(uint8_t* p, const V& v)
{
    memcpy(p, &v, sizeof v);
}

// A store of a vector as a vector. A memcpy from a vector that GCC keeps in memory (one
// of an array stored to more than one row) can become a copy through general registers,
// eight bytes at a time.
template <typename V>
SCALER_INLINE void storeVector(uint8_t* p, const V& v)
{
    typedef V Unaligned __attribute__((aligned(1), may_alias));
    *reinterpret_cast<Unaligned*>(p) = v;
}

// Whether every lane of a comparison's result is true (all ones).
template <typename M>
SCALER_INLINE bool allTrue(const M& m)
{
    using Q = typename Vec<sizeof(M)>::u64;
    Q q = Q(m);
    uint64_t all = q[0];
    for (int i = 1; i < int(sizeof(M) / 8); i++)
        all &= q[i];
    return all == ~uint64_t(0);
}

// The 16-byte lane L of a vector.
template <int L, typename B, size_t... I>
SCALER_INLINE u8x16 laneBytes(const B& b, std::index_sequence<I...>)
{
    return __builtin_shufflevector(b, b, (16 * L + int(I))...);
}

template <int L, typename V>
SCALER_INLINE u8x16 lane(const V& v)
{
    using B = typename Vec<sizeof(V)>::u8;
    return laneBytes<L>(B(v), std::make_index_sequence<16>{});
}

template <typename V>
constexpr int ELEMENTS = int(sizeof(V) / sizeof(V{}[0]));

// Vector constants are written as functions of the element's place.
template <typename V, typename F, size_t... I>
constexpr V makeVectorOf(F f, std::index_sequence<I...>)
{
    using E = std::remove_reference_t<decltype(V{}[0])>;
    return V{E(f(int(I)))...};
}

template <typename V, typename F>
constexpr V makeVector(F f)
{
    return makeVectorOf<V>(f, std::make_index_sequence<ELEMENTS<V>>{});
}

// Shuffle masks too, as the places of a shuffle of vectors V: output element e takes
// element at[e] of the first vector, or at[e] - ELEMENTS<V> of the second. A shuffle's
// places must be constants where it is written, so a mask is a template argument.
template <typename V>
struct Shuffle {
    int at[ELEMENTS<V>];
};

template <typename V, typename F>
constexpr Shuffle<V> makeShuffle(F f)
{
    Shuffle<V> mask{};
    for (int e = 0; e < ELEMENTS<V>; e++)
        mask.at[e] = f(e);
    return mask;
}

template <const auto& MASK, typename V, size_t... E>
SCALER_INLINE V shuffleBy(const V& a, const V& b, std::index_sequence<E...>)
{
    static_assert(std::size(MASK.at) == sizeof...(E));
    return V(__builtin_shufflevector(a, b, MASK.at[E]...));
}

template <const auto& MASK, typename V>
SCALER_INLINE V shuffle(const V& a, const V& b)
{
    return shuffleBy<MASK>(a, b, std::make_index_sequence<ELEMENTS<V>>{});
}

// With one vector, the places are its own elements.
template <const auto& MASK, typename V>
SCALER_INLINE V shuffle(const V& a)
{
    return shuffle<MASK>(a, a);
}

template <int VB>
using u8v = typename Vec<VB>::u8;
template <int VB>
using u16v = typename Vec<VB>::u16;
template <int VB>
using u32v = typename Vec<VB>::u32;

// Lane by lane interleaving of a and b (a0 b0 a1 b1 ...): each 16-byte lane of the result
// takes the low (or high) half of the same lane of a and b; with withB clear, of a alone,
// each element twice. Elements of `size` bytes; b's are numbered after a's.
constexpr int interleaved(int vb, int size, bool high, bool withB, int e)
{
    int perLane = 16 / size, laneStart = e / perLane * perLane, pos = e % perLane;
    int from = laneStart + (high ? perLane / 2 : 0) + pos / 2;
    return from + (withB && pos % 2 ? vb / size : 0);
}

template <int VB, typename V, bool HIGH, bool WITH_B>
constexpr Shuffle<V> INTERLEAVED =
    makeShuffle<V>([](int e) { return interleaved(VB, sizeof(V{}[0]), HIGH, WITH_B, e); });

template <int VB>
constexpr Shuffle<u16v<VB>> LOW16 = INTERLEAVED<VB, u16v<VB>, false, true>;
template <int VB>
constexpr Shuffle<u16v<VB>> HIGH16 = INTERLEAVED<VB, u16v<VB>, true, true>;
template <int VB>
constexpr Shuffle<u16v<VB>> DOUBLE_LOW16 = INTERLEAVED<VB, u16v<VB>, false, false>;
template <int VB>
constexpr Shuffle<u16v<VB>> DOUBLE_HIGH16 = INTERLEAVED<VB, u16v<VB>, true, false>;
template <int VB>
constexpr Shuffle<u32v<VB>> DOUBLE_LOW32 = INTERLEAVED<VB, u32v<VB>, false, false>;
template <int VB>
constexpr Shuffle<u32v<VB>> DOUBLE_HIGH32 = INTERLEAVED<VB, u32v<VB>, true, false>;
template <int VB>
constexpr Shuffle<u32v<VB>> LOW32 = INTERLEAVED<VB, u32v<VB>, false, true>;
template <int VB>
constexpr Shuffle<u32v<VB>> HIGH32 = INTERLEAVED<VB, u32v<VB>, true, true>;

// Neighbours of the first and last pixels of a row: the missing one is the pixel itself.
template <int VB>
constexpr Shuffle<u16v<VB>> LEFT16 = makeShuffle<u16v<VB>>([](int e) { return e > 0 ? e - 1 : 0; });
template <int VB>
constexpr Shuffle<u16v<VB>> RIGHT16 =
    makeShuffle<u16v<VB>>([](int e) { return e < VB / 2 - 1 ? e + 1 : e; });
// Every lane of a except the last, which comes from b.
template <int VB>
constexpr Shuffle<u16v<VB>> LAST_FROM_B16 =
    makeShuffle<u16v<VB>>([](int e) { return e < VB / 2 - 1 ? e : e + VB / 2; });

// 32-bit lanes back to 3-byte pixels: each 16-byte lane keeps bytes 0-2 of its four
// pixels in its first 12 bytes; the last 4 bytes are filler that the next store covers.
template <int VB>
constexpr Shuffle<u8v<VB>> PACK24 = makeShuffle<u8v<VB>>([](int e) {
    int pos = e % 16;
    return e - pos + (pos < 12 ? 4 * (pos / 3) + pos % 3 : pos);
});

// 3-byte pixels into 32-bit lanes: four pixels from 16 bytes loaded at their first byte
// (or 4 bytes before it, at the end of a row). The fourth byte repeats the first, so two
// lanes are equal exactly when the pixels are.
constexpr int unpackIndex(int skip, int b)
{
    return skip + 3 * (b / 4) + (b % 4 < 3 ? b % 4 : 0);
}
constexpr Shuffle<u8x16> UNPACK = makeShuffle<u8x16>([](int b) { return unpackIndex(0, b); });
constexpr Shuffle<u8x16> UNPACK_END = makeShuffle<u8x16>([](int b) { return unpackIndex(4, b); });

// Without byte shuffles (x86-64's SSE2) 3-byte pixels are packed and unpacked by shifts
// and masks: each 8-byte half of a vector holds two 32-bit lanes, or two packed pixels in
// its first 6 bytes, and whole-vector byte shifts (psrldq, pslldq) move the second half's
// 6 bytes beside the first's, or back.
typedef uint64_t u64x2 __attribute__((vector_size(16)));
constexpr u8x16 FIRST_6 = makeVector<u8x16>([](int b) { return b < 6 ? 0xFF : 0; });
constexpr u8x16 SECOND_6 = makeVector<u8x16>([](int b) { return b >= 8 && b < 14 ? 0xFF : 0; });
// Whole-vector byte shifts: down by 2 or 4 bytes, or up by 2 (from the vector before).
constexpr Shuffle<u8x16> DOWN_2 = makeShuffle<u8x16>([](int b) { return b + 2; });
constexpr Shuffle<u8x16> DOWN_4 = makeShuffle<u8x16>([](int b) { return b + 4; });
constexpr Shuffle<u8x16> UP_2 = makeShuffle<u8x16>([](int b) { return b + 14; });

SCALER_INLINE u8x16 pack24Words(const u8x16& v)
{
    u64x2 q = u64x2(v);
    u8x16 halves = u8x16((q & 0xFFFFFF) | ((q >> 8) & 0xFFFFFF000000));
    u8x16 down = shuffle<DOWN_2>(halves, u8x16{});
    return (halves & FIRST_6) | (down & ~FIRST_6);
}

// Four pixels from the first 12 bytes of v as 32-bit lanes, their fourth byte zero: that
// serves as well as UNPACK's copy of the first, lanes being equal exactly when their
// pixels are.
SCALER_INLINE u8x16 unpack24Words(const u8x16& v)
{
    u8x16 up = shuffle<UP_2>(u8x16{}, v);
    u64x2 q = u64x2((v & FIRST_6) | (up & SECOND_6));
    return u8x16((q & 0xFFFFFF) | ((q << 8) & 0x00FFFFFF00000000));
}

template <bool BYTE_SHUFFLES>
SCALER_INLINE u8x16 pack24(const u8x16& v)
{
    if constexpr (BYTE_SHUFFLES)
        return shuffle<PACK24<16>>(v);
    else
        return pack24Words(v);
}

// END: the pixels are the last 12 of the 16 bytes, at the end of a row.
template <bool BYTE_SHUFFLES, bool END>
SCALER_INLINE u8x16 unpack24(const u8x16& v)
{
    if constexpr (BYTE_SHUFFLES)
        return END ? shuffle<UNPACK_END>(v) : shuffle<UNPACK>(v);
    else if constexpr (END)
        return unpack24Words(shuffle<DOWN_4>(v, u8x16{}));
    else
        return unpack24Words(v);
}


// 12 bytes of 3-byte pixels, with or without the 4 filler bytes after them.
template <bool EXACT>
SCALER_INLINE void store12(uint8_t* d, u8x16 v)
{
    if constexpr (EXACT)
        memcpy(d, &v, 12);
    else
        store(d, v);
}

// One source row of 3-byte pixels as 32-bit lanes at out[1 .. 320], with the edge pixels
// repeated at out[0] and out[321] so that every pixel has a left and a right neighbour.
template <int W, bool BYTE_SHUFFLES>
SCALER_INLINE void unpackRow24(const uint8_t* s, uint32_t* out)
{
    uint8_t* o = reinterpret_cast<uint8_t*>(out + 1);
    int x = 0;
    for (; x < W - 4; x += 4)
        store(o + 4 * x, unpack24<BYTE_SHUFFLES, false>(load<u8x16>(s + 3 * x)));
    store(o + 4 * x, unpack24<BYTE_SHUFFLES, true>(load<u8x16>(s + 3 * x - 4)));
    out[0] = out[1];
    out[W + 1] = out[W];
}

using Surfaces = ScalerSurfaces;

// Whether the back buffer has 16-bit pixels; the scalers treat any other depth as 3 bytes.
inline bool sixteenBits()
{
    return screen->format->BytesPerPixel == 2;
}

// Top bit of every 5-6-5 component.
inline uint16_t scanlineMask()
{
    const SDL_PixelFormat* f = screen->format;
    return uint16_t((0x20u << f->Gshift) | (0x10u << f->Rshift) | (0x10u << f->Bshift));
}

// Lowest bit of every 5-6-5 component cleared, except a component starting at bit 0.
inline uint16_t bilinearMask()
{
    const SDL_PixelFormat* f = screen->format;
    uint32_t low = (1u << f->Rshift) | (1u << f->Gshift) | (1u << f->Bshift);
    return uint16_t(~low | 1u);
}

}  // namespace
