#include "gfx/Scaling.h"

#include "gfx/gfx_sdl.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

// The scalers run once per presented frame on small handheld processors, so they work on
// whole vectors (GCC vector extensions: NEON on ARM, SSE or AVX2 on x86, plain integers
// elsewhere). 16-bit pixels are vector lanes; 3-byte pixels are moved with byte shuffles,
// and Scale2X compares them as 32-bit lanes. Shuffles stay inside 16-byte lanes, so a
// 32-byte result is stored as two 16-byte halves. On x86-64 the frame loops are compiled
// three times: for AVX2 (32-byte vectors), for SSE4.1 (with SSSE3's byte shuffles and its
// own blends) and for the SSE2 that every x86-64 has; the processor picks at run time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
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

// The helpers taking or returning 32-byte vectors are always inlined into the AVX2 loops,
// so GCC's note that their calling convention differs without AVX never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

#define SCALER_INLINE inline __attribute__((always_inline))

constexpr int SRC_W = SCREEN_W, SRC_H = SCREEN_H;
constexpr int ROW16 = 2 * SRC_W * 2;   // bytes of one 640-pixel output row at 16 bits
constexpr int ROW24 = 2 * SRC_W * 3;   // the same at 3 bytes per pixel
constexpr int BLOCK = 16;              // 3-byte pixels per block: 48 source bytes, 3 vectors
// How far ahead of the 16-bit output the cache lines are fetched: the next pair of output
// rows. A display buffer is seldom in the cache, and without the prefetch each line costs
// a wait for memory on its first store.
constexpr int OUTPUT_PREFETCH = 2 * ROW16;

typedef uint8_t u8x16 __attribute__((vector_size(16)));

// Vectors of VB bytes (16 or 32).
template <int VB>
struct Vec {
    typedef uint8_t u8 __attribute__((vector_size(VB)));
    typedef uint16_t u16 __attribute__((vector_size(VB)));
    typedef uint32_t u32 __attribute__((vector_size(VB)));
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

// Shuffle masks are written as index functions and made into vector constants here.
template <typename V, typename F>
constexpr V makeVector(F f)
{
    using E = std::remove_reference_t<decltype(V{}[0])>;
    std::array<E, sizeof(V) / sizeof(E)> lanes{};
    for (size_t i = 0; i < lanes.size(); i++)
        lanes[i] = E(f(int(i)));
    return __builtin_bit_cast(V, lanes);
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
constexpr V INTERLEAVED =
    makeVector<V>([](int e) { return interleaved(VB, sizeof(V{}[0]), HIGH, WITH_B, e); });

template <int VB>
constexpr u16v<VB> LOW16 = INTERLEAVED<VB, u16v<VB>, false, true>;
template <int VB>
constexpr u16v<VB> HIGH16 = INTERLEAVED<VB, u16v<VB>, true, true>;
template <int VB>
constexpr u16v<VB> DOUBLE_LOW16 = INTERLEAVED<VB, u16v<VB>, false, false>;
template <int VB>
constexpr u16v<VB> DOUBLE_HIGH16 = INTERLEAVED<VB, u16v<VB>, true, false>;
template <int VB>
constexpr u32v<VB> LOW32 = INTERLEAVED<VB, u32v<VB>, false, true>;
template <int VB>
constexpr u32v<VB> HIGH32 = INTERLEAVED<VB, u32v<VB>, true, true>;

// Neighbours of the first and last pixels of a row: the missing one is the pixel itself.
template <int VB>
constexpr u16v<VB> LEFT16 = makeVector<u16v<VB>>([](int e) { return e > 0 ? e - 1 : 0; });
template <int VB>
constexpr u16v<VB> RIGHT16 =
    makeVector<u16v<VB>>([](int e) { return e < VB / 2 - 1 ? e + 1 : e; });
// Every lane of a except the last, which comes from b.
template <int VB>
constexpr u16v<VB> LAST_FROM_B16 =
    makeVector<u16v<VB>>([](int e) { return e < VB / 2 - 1 ? e : e + VB / 2; });

// 32-bit lanes back to 3-byte pixels: each 16-byte lane keeps bytes 0-2 of its four
// pixels in its first 12 bytes; the last 4 bytes are filler that the next store covers.
template <int VB>
constexpr u8v<VB> PACK24 = makeVector<u8v<VB>>([](int e) {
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
constexpr u8x16 UNPACK = makeVector<u8x16>([](int b) { return unpackIndex(0, b); });
constexpr u8x16 UNPACK_END = makeVector<u8x16>([](int b) { return unpackIndex(4, b); });

// A block of 16 pixels (source vectors s0 s1 s2) doubles into six output vectors; output
// vector q takes its bytes from (s0, s1) when q < 3, else from (s1, s2). Output byte k is
// byte k % 3 of source pixel k / 6.
constexpr int doubledIndex(int q, int b)
{
    int k = 16 * q + b;
    return 3 * (k / 6) + k % 3 - (q < 3 ? 0 : 16);
}

template <int Q>
constexpr u8x16 DOUBLED = makeVector<u8x16>([](int b) { return doubledIndex(Q, b); });

// Output rows of 16-bit pixels from the lane-wise interleaved halves lo and hi.
template <typename V>
SCALER_INLINE void storeRow16(uint8_t* d, const V& lo, const V& hi)
{
    __builtin_prefetch(d + OUTPUT_PREFETCH, 1);
    store(d, lane<0>(lo));
    store(d + 16, lane<0>(hi));
    if constexpr (sizeof(V) == 32) {
        store(d + 32, lane<1>(lo));
        store(d + 48, lane<1>(hi));
    }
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

// Output pixels of 32-bit lanes, lane-wise interleaved into lo and hi, as 3-byte pixels.
// Stores go left to right, each covering the filler of the one before; EXACT leaves no
// filler after the last, at the end of a row.
template <bool EXACT, typename V>
SCALER_INLINE void storeRow24(uint8_t* d, const V& lo, const V& hi)
{
    constexpr int VB = sizeof(V);
    using B = u8v<VB>;
    B l = __builtin_shuffle(B(lo), PACK24<VB>), h = __builtin_shuffle(B(hi), PACK24<VB>);
    store(d, lane<0>(l));
    if constexpr (VB == 32) {
        store(d + 12, lane<0>(h));
        store(d + 24, lane<1>(l));
        store12<EXACT>(d + 36, lane<1>(h));
    } else {
        store12<EXACT>(d + 12, lane<0>(h));
    }
}

// The doubled row of 16 source pixels (48 bytes at s): six output vectors.
SCALER_INLINE void doubleBlock24(const uint8_t* s, u8x16 out[6])
{
    u8x16 s0 = load<u8x16>(s), s1 = load<u8x16>(s + 16), s2 = load<u8x16>(s + 32);
    out[0] = __builtin_shuffle(s0, s1, DOUBLED<0>);
    out[1] = __builtin_shuffle(s0, s1, DOUBLED<1>);
    out[2] = __builtin_shuffle(s0, s1, DOUBLED<2>);
    out[3] = __builtin_shuffle(s1, s2, DOUBLED<3>);
    out[4] = __builtin_shuffle(s1, s2, DOUBLED<4>);
    out[5] = __builtin_shuffle(s1, s2, DOUBLED<5>);
}

SCALER_INLINE void doubleRow24(const uint8_t* s, uint8_t* d)
{
    for (int x = 0; x < SRC_W; x += BLOCK) {
        u8x16 o[6];
        doubleBlock24(s + 3 * x, o);
        for (int q = 0; q < 6; q++)
            store(d + 6 * x + 16 * q, o[q]);
    }
}

// Mean of bytes rounded down, lane by lane.
template <typename V>
SCALER_INLINE V mean2(const V& a, const V& b)
{
    return (a & b) + ((a ^ b) >> 1);
}

// The game's 16-bit average: low component bits cleared by m, then summed and halved;
// (x & y) + ((x ^ y) >> 1) is that sum's half without the carry out of 16 bits.
template <typename V>
SCALER_INLINE V average16(const V& a, const V& b, const V& m)
{
    return mean2(a & m, b & m);
}

// The Scale2x rule on whole vectors of pixels (16-bit words or 32-bit lanes).
template <typename V>
SCALER_INLINE void scale2xRule(const V& E, const V& B, const V& H, const V& D, const V& F, V& e0,
                               V& e1, V& e2, V& e3)
{
    auto plain = (B == H) | (D == F);
    e0 = (~plain & (D == B)) ? D : E;
    e1 = (~plain & (B == F)) ? F : E;
    e2 = (~plain & (D == H)) ? D : E;
    e3 = (~plain & (H == F)) ? F : E;
}

struct Surfaces {
    const uint8_t* src;
    int sp;   // pitches in bytes
    uint8_t* dst;
    int dp;
};

// Top bit of every 5-6-5 component.
uint16_t scanlineMask()
{
    const SDL_PixelFormat* f = screen->format;
    return uint16_t((0x20u << f->Gshift) | (0x10u << f->Rshift) | (0x10u << f->Bshift));
}

// Lowest bit of every 5-6-5 component cleared, except a component starting at bit 0.
uint16_t bilinearMask()
{
    const SDL_PixelFormat* f = screen->format;
    uint32_t low = (1u << f->Rshift) | (1u << f->Gshift) | (1u << f->Bshift);
    return uint16_t(~low | 1u);
}

template <int VB>
SCALER_INLINE void zoom2Frame16(const Surfaces& s)
{
    using V = u16v<VB>;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, src += s.sp, dst += 2 * s.dp) {
        for (int x = 0; x < SRC_W; x += VB / 2) {
            V p = load<V>(src + 2 * x);
            V lo = __builtin_shuffle(p, DOUBLE_LOW16<VB>), hi = __builtin_shuffle(p, DOUBLE_HIGH16<VB>);
            storeRow16(dst + 4 * x, lo, hi);
            storeRow16(dst + s.dp + 4 * x, lo, hi);
        }
    }
}

SCALER_INLINE void zoom2Frame24(const Surfaces& s)
{
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, src += s.sp, dst += 2 * s.dp) {
        doubleRow24(src, dst);
        memcpy(dst + s.dp, dst, size_t(s.dp));
    }
}

template <int VB>
SCALER_INLINE void scanlineFrame16(const Surfaces& s)
{
    using V = u16v<VB>;
    const V mask = V{} + scanlineMask();
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, src += s.sp, dst += 2 * s.dp) {
        for (int x = 0; x < SRC_W; x += VB / 2) {
            V p = load<V>(src + 2 * x);
            V lo = __builtin_shuffle(p, DOUBLE_LOW16<VB>);
            V hi = __builtin_shuffle(p, DOUBLE_HIGH16<VB>);
            storeRow16(dst + 4 * x, lo, hi);
            storeRow16(dst + s.dp + 4 * x, V((lo & mask) >> 2), V((hi & mask) >> 2));
        }
    }
}

SCALER_INLINE void scanlineFrame24(const Surfaces& s)
{
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, src += s.sp, dst += 2 * s.dp) {
        uint8_t* dark = dst + s.dp;
        for (int x = 0; x < SRC_W; x += BLOCK) {
            u8x16 o[6];
            doubleBlock24(src + 3 * x, o);
            for (int q = 0; q < 6; q++) {
                store(dst + 6 * x + 16 * q, o[q]);
                store(dark + 6 * x + 16 * q, u8x16((o[q] >> 2) & 0x20));
            }
        }
    }
}

template <int VB>
SCALER_INLINE void scale2xFrame16(const Surfaces& s)
{
    using V = u16v<VB>;
    constexpr int N = VB / 2;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, src += s.sp, dst += 2 * s.dp) {
        const uint8_t* above = y > 0 ? src - s.sp : src;
        const uint8_t* below = y < SRC_H - 1 ? src + s.sp : src;
        for (int x = 0; x < SRC_W; x += N) {
            V E = load<V>(src + 2 * x);
            V B = load<V>(above + 2 * x), H = load<V>(below + 2 * x);
            V D = x > 0 ? load<V>(src + 2 * x - 2) : __builtin_shuffle(E, LEFT16<VB>);
            V F = x < SRC_W - N ? load<V>(src + 2 * x + 2) : __builtin_shuffle(E, RIGHT16<VB>);
            V e0, e1, e2, e3;
            scale2xRule(E, B, H, D, F, e0, e1, e2, e3);
            storeRow16(dst + 4 * x, __builtin_shuffle(e0, e1, LOW16<VB>),
                       __builtin_shuffle(e0, e1, HIGH16<VB>));
            storeRow16(dst + s.dp + 4 * x, __builtin_shuffle(e2, e3, LOW16<VB>),
                       __builtin_shuffle(e2, e3, HIGH16<VB>));
        }
    }
}

// One source row of 3-byte pixels as 32-bit lanes at out[1 .. 320], with the edge pixels
// repeated at out[0] and out[321] so that every pixel has a left and a right neighbour.
SCALER_INLINE void unpackRow24(const uint8_t* s, uint32_t* out)
{
    uint8_t* o = reinterpret_cast<uint8_t*>(out + 1);
    int x = 0;
    for (; x < SRC_W - 4; x += 4)
        store(o + 4 * x, __builtin_shuffle(load<u8x16>(s + 3 * x), UNPACK));
    store(o + 4 * x, __builtin_shuffle(load<u8x16>(s + 3 * x - 4), UNPACK_END));
    out[0] = out[1];
    out[SRC_W + 1] = out[SRC_W];
}

// N pixels of row cur at x into their two output rows.
template <int VB, bool LAST>
SCALER_INLINE void scale2xStep24(const uint32_t* above, const uint32_t* cur, const uint32_t* below,
                                 int x, uint8_t* top, uint8_t* bottom)
{
    using V = u32v<VB>;
    const uint8_t* e = reinterpret_cast<const uint8_t*>(cur + 1 + x);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(above + 1 + x);
    const uint8_t* h = reinterpret_cast<const uint8_t*>(below + 1 + x);
    V e0, e1, e2, e3;
    scale2xRule(load<V>(e), load<V>(b), load<V>(h), load<V>(e - 4), load<V>(e + 4), e0, e1, e2, e3);
    storeRow24<LAST>(top + 6 * x, __builtin_shuffle(e0, e1, LOW32<VB>),
                     __builtin_shuffle(e0, e1, HIGH32<VB>));
    storeRow24<LAST>(bottom + 6 * x, __builtin_shuffle(e2, e3, LOW32<VB>),
                     __builtin_shuffle(e2, e3, HIGH32<VB>));
}

template <int VB>
SCALER_INLINE void scale2xFrame24(const Surfaces& s)
{
    constexpr int N = VB / 4;
    // Unpacked rows y-1 .. y+2 in turn. Rows are unpacked one ahead, so that the loop never
    // reads back lanes it has only just stored (a load spanning recent smaller stores stalls).
    uint32_t rows[4][SRC_W + 2];
    unpackRow24(s.src, rows[0]);
    unpackRow24(s.src + s.sp, rows[1]);
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, dst += 2 * s.dp) {
        if (y + 2 < SRC_H)
            unpackRow24(s.src + (y + 2) * s.sp, rows[(y + 2) % 4]);
        const uint32_t* cur = rows[y % 4];
        const uint32_t* above = y > 0 ? rows[(y + 3) % 4] : cur;
        const uint32_t* below = y < SRC_H - 1 ? rows[(y + 1) % 4] : cur;
        int x = 0;
        for (; x < SRC_W - N; x += N)
            scale2xStep24<VB, false>(above, cur, below, x, dst, dst + s.dp);
        scale2xStep24<VB, true>(above, cur, below, x, dst, dst + s.dp);
    }
}

template <int VB>
SCALER_INLINE void bilinearFrame16(const Surfaces& s)
{
    using V = u16v<VB>;
    constexpr int N = VB / 2;
    const V m = V{} + bilinearMask();
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, src += s.sp, dst += 2 * s.dp) {
        const bool lastRow = y == SRC_H - 1;
        const uint8_t* below = src + s.sp;
        for (int x = 0; x < SRC_W; x += N) {
            const bool lastColumns = x == SRC_W - N;
            V P = load<V>(src + 2 * x);
            V R = lastColumns ? __builtin_shuffle(P, RIGHT16<VB>) : load<V>(src + 2 * x + 2);
            V across = average16(P, R, m);
            // The last pixel of a row has no right neighbour and is repeated unchanged.
            V top = lastColumns ? __builtin_shuffle(across, P, LAST_FROM_B16<VB>) : across;
            V left = __builtin_shuffle(P, top, LOW16<VB>), right = __builtin_shuffle(P, top, HIGH16<VB>);
            storeRow16(dst + 4 * x, left, right);
            if (lastRow) {
                // The last row has nothing below it and is repeated.
                storeRow16(dst + s.dp + 4 * x, left, right);
                continue;
            }
            V D = load<V>(below + 2 * x);
            V DR = lastColumns ? __builtin_shuffle(D, RIGHT16<VB>) : load<V>(below + 2 * x + 2);
            V down = average16(P, D, m);
            V corner = average16(across, average16(D, DR, m), m);
            storeRow16(dst + s.dp + 4 * x, __builtin_shuffle(down, corner, LOW16<VB>),
                       __builtin_shuffle(down, corner, HIGH16<VB>));
        }
    }
}

// At 3 bytes per pixel the bilinear rows are computed on doubled rows Z (each pixel twice):
// output row 2y is the mean of Z and Z one pixel further on, which is P at even and
// (P + R) / 2 at odd output pixels, and P again at the end where Z repeats its last pixel.
// Row 2y+1 is the mean of four, (P + R + D + DR) / 4, or (P + D) / 2 at even pixels; it is
// built from the pair means a, b of rows 2y and 2y+2: their mean, plus one where both pair
// sums were odd (the xor t of each pair has bit 0 set) and a and b differ in their low bit.
// The pair means and xors of the row above wait in across and odd.

// Doubles source row y into z and extends it by its last pixel once more.
SCALER_INLINE void doubledRow24(const Surfaces& s, int y, uint8_t* z)
{
    doubleRow24(s.src + y * s.sp, z);
    memcpy(z + ROW24, z + ROW24 - 3, 3);
}

// Output row 2y from z, keeping its pair means and xors for the row below.
template <int VB>
SCALER_INLINE void bilinearFirstRow24(const uint8_t* z, uint8_t* across, uint8_t* odd, uint8_t* out)
{
    using V = u8v<VB>;
    for (int k = 0; k < ROW24; k += VB) {
        V a = load<V>(z + k), b = load<V>(z + k + 3);
        V t = a ^ b, mean = (a & b) + (t >> 1);
        store(across + k, mean);
        store(odd + k, t);
        store(out + k, mean);
    }
}

// Output row 2y+2 from z (source row y+1) and, between it and the kept row 2y, row 2y+1.
template <int VB>
SCALER_INLINE void bilinearNextRows24(const uint8_t* z, uint8_t* across, uint8_t* odd,
                                      uint8_t* between, uint8_t* out)
{
    using V = u8v<VB>;
    for (int k = 0; k < ROW24; k += VB) {
        V a = load<V>(z + k), b = load<V>(z + k + 3);
        V t = a ^ b, mean = (a & b) + (t >> 1);
        V above = load<V>(across + k), oddAbove = load<V>(odd + k);
        V u = above ^ mean;
        store(between + k, V((above & mean) + (u >> 1) + (u & t & oddAbove & 1)));
        store(across + k, mean);
        store(odd + k, t);
        store(out + k, mean);
    }
}

template <int VB>
SCALER_INLINE void bilinearFrame24(const Surfaces& s)
{
    // Doubled rows are made one row ahead, so that the loop never reads back bytes it has
    // only just stored (a load spanning recent smaller stores stalls).
    uint8_t z[2][ROW24 + VB];
    uint8_t across[ROW24], odd[ROW24];
    doubledRow24(s, 0, z[0]);
    doubledRow24(s, 1, z[1]);
    bilinearFirstRow24<VB>(z[0], across, odd, s.dst);
    for (int y = 0; y < SRC_H - 1; y++) {
        if (y + 2 < SRC_H)
            doubledRow24(s, y + 2, z[y % 2]);
        uint8_t* between = s.dst + (2 * y + 1) * s.dp;
        bilinearNextRows24<VB>(z[(y + 1) % 2], across, odd, between, between + s.dp);
    }
    memcpy(s.dst + (2 * SRC_H - 1) * s.dp, across, ROW24);
}

enum Kind { ZOOM, SCALE2X, SCANLINE, BILINEAR };

template <int VB>
SCALER_INLINE void scaleFrame(Kind kind, const Surfaces& s)
{
    const bool sixteen = screen->format->BytesPerPixel == 2;
    switch (kind) {
    case ZOOM:
        sixteen ? zoom2Frame16<VB>(s) : zoom2Frame24(s);
        break;
    case SCALE2X:
        sixteen ? scale2xFrame16<VB>(s) : scale2xFrame24<VB>(s);
        break;
    case SCANLINE:
        sixteen ? scanlineFrame16<VB>(s) : scanlineFrame24(s);
        break;
    case BILINEAR:
        sixteen ? bilinearFrame16<VB>(s) : bilinearFrame24<VB>(s);
        break;
    }
}

#if SCALER_X86
__attribute__((target("avx2"))) void scaleWide(Kind kind, const Surfaces& s)
{
    scaleFrame<32>(kind, s);
}

__attribute__((target("sse4.1"))) void scaleShuffled(Kind kind, const Surfaces& s)
{
    scaleFrame<16>(kind, s);
}

bool hasAvx2()
{
    return __builtin_cpu_supports("avx2");
}

bool hasSse41()
{
    return __builtin_cpu_supports("sse4.1");
}
#endif

// The build's own 16-byte vectors: SSE2 on x86-64, NEON on ARM, plain integers elsewhere.
void scalePortable(Kind kind, const Surfaces& s)
{
    scaleFrame<16>(kind, s);
}

bool always()
{
    return true;
}

struct Path {
    const char* name;
    bool (*supported)();
    void (*scale)(Kind kind, const Surfaces& s);
};
const Path paths[] = {
#if SCALER_X86
    // name      supported  scale
    { "avx2",    hasAvx2,   scaleWide },
    { "sse4.1",  hasSse41,  scaleShuffled },
#endif
    { SCALER_PORTABLE_NAME, always, scalePortable },
};
constexpr int PATH_COUNT = int(std::size(paths));
static_assert(PATH_COUNT == (SCALER_X86 ? 3 : 1));

int forcedPath = -1;   // set by tests and benchmarks; -1 lets the processor choose

// The forced path, else the widest one this processor runs.
const Path& chosenPath()
{
    if (forcedPath >= 0)
        return paths[forcedPath];
    for (const Path& p : paths) {
        if (p.supported())
            return p;
    }
    return paths[PATH_COUNT - 1];
}

// Locks fscreen then screen, scales, unlocks screen then fscreen.
void present(Kind kind)
{
    SDL_LockSurface(fscreen);
    SDL_LockSurface(screen);
    Surfaces s = {static_cast<const uint8_t*>(screen->pixels), screen->pitch,
                  static_cast<uint8_t*>(fscreen->pixels), fscreen->pitch};
    chosenPath().scale(kind, s);
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(fscreen);
}

}  // namespace

void zoom2()
{
    present(ZOOM);
}

void Scale2X()
{
    present(SCALE2X);
}

void Scanline2x()
{
    present(SCANLINE);
}

void Bilinear2()
{
    present(BILINEAR);
}

int scalerPathCount()
{
    return PATH_COUNT;
}

const char* scalerPathName(int path)
{
    return path >= 0 && path < PATH_COUNT ? paths[path].name : "";
}

int scalerPathSupported(int path)
{
    return path >= 0 && path < PATH_COUNT && paths[path].supported() ? 1 : 0;
}

void scalerForcePath(int path)
{
    forcedPath = scalerPathSupported(path) ? path : -1;
}
