#include "gfx/Scaling.h"

#include "gfx/gfx_sdl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

// The scalers run once per presented frame on small handheld processors, so they work on
// whole vectors (GCC vector extensions: NEON on ARM, SSE or AVX2 on x86, plain integers
// elsewhere). 16-bit pixels are vector lanes; 3-byte pixels are moved with byte shuffles,
// and Scale2X compares them as 32-bit lanes. Shuffles stay inside 16-byte lanes, so a
// 32-byte result is stored as two 16-byte halves. On x86-64 the frame loops are compiled
// three times: for AVX2 (32-byte vectors), for SSE4.1 (with SSSE3's byte shuffles and its
// own blends) and for the SSE2 that every x86-64 has; the processor picks at run time.
// SSE2 has no byte shuffles, so there the frames take BYTE_SHUFFLES false and build what
// they would shuffle from 32-bit shuffles, unpacks, shifts and masks.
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
// Whether the build's own 16-byte vectors shuffle bytes freely: all but x86-64's SSE2.
#if defined(__x86_64__) && !defined(__SSSE3__)
#define PORTABLE_BYTE_SHUFFLES false
#else
#define PORTABLE_BYTE_SHUFFLES true
#endif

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
constexpr u32v<VB> DOUBLE_LOW32 = INTERLEAVED<VB, u32v<VB>, false, false>;
template <int VB>
constexpr u32v<VB> DOUBLE_HIGH32 = INTERLEAVED<VB, u32v<VB>, true, false>;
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

// Without byte shuffles (x86-64's SSE2) 3-byte pixels are packed and unpacked by shifts
// and masks: each 8-byte half of a vector holds two 32-bit lanes, or two packed pixels in
// its first 6 bytes, and whole-vector byte shifts (psrldq, pslldq) move the second half's
// 6 bytes beside the first's, or back.
typedef uint64_t u64x2 __attribute__((vector_size(16)));
constexpr u8x16 FIRST_6 = makeVector<u8x16>([](int b) { return b < 6 ? 0xFF : 0; });
constexpr u8x16 SECOND_6 = makeVector<u8x16>([](int b) { return b >= 8 && b < 14 ? 0xFF : 0; });

SCALER_INLINE u8x16 pack24Words(const u8x16& v)
{
    u64x2 q = u64x2(v);
    u8x16 halves = u8x16((q & 0xFFFFFF) | ((q >> 8) & 0xFFFFFF000000));
    u8x16 down = __builtin_shuffle(halves, u8x16{}, makeVector<u8x16>([](int b) { return b + 2; }));
    return (halves & FIRST_6) | (down & ~FIRST_6);
}

// Four pixels from the first 12 bytes of v as 32-bit lanes, their fourth byte zero: that
// serves as well as UNPACK's copy of the first, lanes being equal exactly when their
// pixels are.
SCALER_INLINE u8x16 unpack24Words(const u8x16& v)
{
    u8x16 up = __builtin_shuffle(u8x16{}, v, makeVector<u8x16>([](int b) { return b + 14; }));
    u64x2 q = u64x2((v & FIRST_6) | (up & SECOND_6));
    return u8x16((q & 0xFFFFFF) | ((q << 8) & 0x00FFFFFF00000000));
}

template <bool BYTE_SHUFFLES>
SCALER_INLINE u8x16 pack24(const u8x16& v)
{
    if constexpr (BYTE_SHUFFLES)
        return __builtin_shuffle(v, PACK24<16>);
    else
        return pack24Words(v);
}

// END: the pixels are the last 12 of the 16 bytes, at the end of a row.
template <bool BYTE_SHUFFLES, bool END>
SCALER_INLINE u8x16 unpack24(const u8x16& v)
{
    if constexpr (BYTE_SHUFFLES)
        return __builtin_shuffle(v, END ? UNPACK_END : UNPACK);
    else if constexpr (END)
        return unpack24Words(
            __builtin_shuffle(v, u8x16{}, makeVector<u8x16>([](int b) { return b + 4; })));
    else
        return unpack24Words(v);
}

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

// Output rows of 16-bit pixels from the lane-wise interleaved halves lo and hi. The cache
// lines `ahead` bytes on are fetched first: the same place in the next pair of output rows,
// two display pitches on. A display buffer is seldom in the cache, and without the prefetch
// each line costs a wait for memory on its first store.
template <typename V>
SCALER_INLINE void storeRow16(uint8_t* d, int ahead, const V& lo, const V& hi)
{
    __builtin_prefetch(d + ahead, 1);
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
template <bool EXACT, bool BYTE_SHUFFLES, typename V>
SCALER_INLINE void storeRow24(uint8_t* d, const V& lo, const V& hi)
{
    constexpr int VB = sizeof(V);
    using B = u8v<VB>;
    if constexpr (VB == 32) {
        B l = __builtin_shuffle(B(lo), PACK24<VB>), h = __builtin_shuffle(B(hi), PACK24<VB>);
        store(d, lane<0>(l));
        store(d + 12, lane<0>(h));
        store(d + 24, lane<1>(l));
        store12<EXACT>(d + 36, lane<1>(h));
    } else {
        store(d, pack24<BYTE_SHUFFLES>(B(lo)));
        store12<EXACT>(d + 12, pack24<BYTE_SHUFFLES>(B(hi)));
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

// Scan lines dim the top bit of each byte two places down, as at 16 bits.
SCALER_INLINE u8x16 dim24(const u8x16& v)
{
    return u8x16((v >> 2) & 0x20);
}

// Source row s doubled into d, and dimmed into dark when DARK. Without byte shuffles four
// pixels at a time are unpacked into lanes, each lane doubled and packed again.
template <int W, bool BYTE_SHUFFLES, bool DARK>
SCALER_INLINE void doubleRow24(const uint8_t* s, uint8_t* d, uint8_t* dark)
{
    if constexpr (BYTE_SHUFFLES) {
        for (int x = 0; x < W; x += BLOCK) {
            u8x16 o[6];
            doubleBlock24(s + 3 * x, o);
            for (int q = 0; q < 6; q++) {
                store(d + 6 * x + 16 * q, o[q]);
                if constexpr (DARK)
                    store(dark + 6 * x + 16 * q, dim24(o[q]));
            }
        }
    } else {
        using P = u32v<16>;
        for (int x = 0; x < W; x += 4) {
            P p = P(x < W - 4 ? unpack24<false, false>(load<u8x16>(s + 3 * x))
                              : unpack24<false, true>(load<u8x16>(s + 3 * x - 4)));
            u8x16 lo = pack24Words(u8x16(__builtin_shuffle(p, DOUBLE_LOW32<16>)));
            u8x16 hi = pack24Words(u8x16(__builtin_shuffle(p, DOUBLE_HIGH32<16>)));
            // Left to right, each store covering the filler of the one before.
            store(d + 6 * x, lo);
            if constexpr (DARK)
                store(dark + 6 * x, dim24(lo));
            if (x < W - 4) {
                store(d + 6 * x + 12, hi);
                if constexpr (DARK)
                    store(dark + 6 * x + 12, dim24(hi));
            } else {
                store12<true>(d + 6 * x + 12, hi);
                if constexpr (DARK)
                    store12<true>(dark + 6 * x + 12, dim24(hi));
            }
        }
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

template <int VB, int W, int H>
SCALER_INLINE void zoom2Frame16(const Surfaces& s)
{
    using V = u16v<VB>;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < H; y++, src += s.sp, dst += 2 * s.dp) {
        for (int x = 0; x < W; x += VB / 2) {
            V p = load<V>(src + 2 * x);
            V lo = __builtin_shuffle(p, DOUBLE_LOW16<VB>), hi = __builtin_shuffle(p, DOUBLE_HIGH16<VB>);
            storeRow16(dst + 4 * x, 2 * s.dp, lo, hi);
            storeRow16(dst + s.dp + 4 * x, 2 * s.dp, lo, hi);
        }
    }
}

template <bool BYTE_SHUFFLES, int W, int H>
SCALER_INLINE void zoom2Frame24(const Surfaces& s)
{
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < H; y++, src += s.sp, dst += 2 * s.dp) {
        doubleRow24<W, BYTE_SHUFFLES, false>(src, dst, nullptr);
        // The picture's row only: on a desktop the display's row goes on past it, and
        // after the last row there may be no border left to absorb a whole pitch.
        memcpy(dst + s.dp, dst, size_t(ROW24<W>));
    }
}

template <int VB, int W, int H>
SCALER_INLINE void scanlineFrame16(const Surfaces& s)
{
    using V = u16v<VB>;
    const V mask = V{} + scanlineMask();
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < H; y++, src += s.sp, dst += 2 * s.dp) {
        for (int x = 0; x < W; x += VB / 2) {
            V p = load<V>(src + 2 * x);
            V lo = __builtin_shuffle(p, DOUBLE_LOW16<VB>);
            V hi = __builtin_shuffle(p, DOUBLE_HIGH16<VB>);
            storeRow16(dst + 4 * x, 2 * s.dp, lo, hi);
            storeRow16(dst + s.dp + 4 * x, 2 * s.dp, V((lo & mask) >> 2), V((hi & mask) >> 2));
        }
    }
}

template <bool BYTE_SHUFFLES, int W, int H>
SCALER_INLINE void scanlineFrame24(const Surfaces& s)
{
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < H; y++, src += s.sp, dst += 2 * s.dp)
        doubleRow24<W, BYTE_SHUFFLES, true>(src, dst, dst + s.dp);
}

template <int VB, int W, int H>
SCALER_INLINE void scale2xFrame16(const Surfaces& s)
{
    using V = u16v<VB>;
    constexpr int N = VB / 2;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < H; y++, src += s.sp, dst += 2 * s.dp) {
        const uint8_t* above = y > 0 ? src - s.sp : src;
        const uint8_t* below = y < H - 1 ? src + s.sp : src;
        for (int x = 0; x < W; x += N) {
            V E = load<V>(src + 2 * x);
            V B = load<V>(above + 2 * x), Hb = load<V>(below + 2 * x);
            V D = x > 0 ? load<V>(src + 2 * x - 2) : __builtin_shuffle(E, LEFT16<VB>);
            V F = x < W - N ? load<V>(src + 2 * x + 2) : __builtin_shuffle(E, RIGHT16<VB>);
            V e0, e1, e2, e3;
            scale2xRule(E, B, Hb, D, F, e0, e1, e2, e3);
            storeRow16(dst + 4 * x, 2 * s.dp, __builtin_shuffle(e0, e1, LOW16<VB>),
                       __builtin_shuffle(e0, e1, HIGH16<VB>));
            storeRow16(dst + s.dp + 4 * x, 2 * s.dp, __builtin_shuffle(e2, e3, LOW16<VB>),
                       __builtin_shuffle(e2, e3, HIGH16<VB>));
        }
    }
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

// N pixels of row cur at x into their two output rows.
template <int VB, bool BYTE_SHUFFLES, bool LAST>
SCALER_INLINE void scale2xStep24(const uint32_t* above, const uint32_t* cur, const uint32_t* below,
                                 int x, uint8_t* top, uint8_t* bottom)
{
    using V = u32v<VB>;
    const uint8_t* e = reinterpret_cast<const uint8_t*>(cur + 1 + x);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(above + 1 + x);
    const uint8_t* h = reinterpret_cast<const uint8_t*>(below + 1 + x);
    V e0, e1, e2, e3;
    scale2xRule(load<V>(e), load<V>(b), load<V>(h), load<V>(e - 4), load<V>(e + 4), e0, e1, e2, e3);
    storeRow24<LAST, BYTE_SHUFFLES>(top + 6 * x, __builtin_shuffle(e0, e1, LOW32<VB>),
                                    __builtin_shuffle(e0, e1, HIGH32<VB>));
    storeRow24<LAST, BYTE_SHUFFLES>(bottom + 6 * x, __builtin_shuffle(e2, e3, LOW32<VB>),
                                    __builtin_shuffle(e2, e3, HIGH32<VB>));
}

template <int VB, bool BYTE_SHUFFLES, int W, int H>
SCALER_INLINE void scale2xFrame24(const Surfaces& s)
{
    constexpr int N = VB / 4;
    // Unpacked rows y-1 .. y+2 in turn. Rows are unpacked one ahead, so that the loop never
    // reads back lanes it has only just stored (a load spanning recent smaller stores stalls).
    uint32_t rows[4][W + 2];
    unpackRow24<W, BYTE_SHUFFLES>(s.src, rows[0]);
    unpackRow24<W, BYTE_SHUFFLES>(s.src + s.sp, rows[1]);
    uint8_t* dst = s.dst;
    for (int y = 0; y < H; y++, dst += 2 * s.dp) {
        if (y + 2 < H)
            unpackRow24<W, BYTE_SHUFFLES>(s.src + (y + 2) * s.sp, rows[(y + 2) % 4]);
        const uint32_t* cur = rows[y % 4];
        const uint32_t* above = y > 0 ? rows[(y + 3) % 4] : cur;
        const uint32_t* below = y < H - 1 ? rows[(y + 1) % 4] : cur;
        int x = 0;
        for (; x < W - N; x += N)
            scale2xStep24<VB, BYTE_SHUFFLES, false>(above, cur, below, x, dst, dst + s.dp);
        scale2xStep24<VB, BYTE_SHUFFLES, true>(above, cur, below, x, dst, dst + s.dp);
    }
}

template <int VB, int W, int H>
SCALER_INLINE void bilinearFrame16(const Surfaces& s)
{
    using V = u16v<VB>;
    constexpr int N = VB / 2;
    const V m = V{} + bilinearMask();
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < H; y++, src += s.sp, dst += 2 * s.dp) {
        const bool lastRow = y == H - 1;
        const uint8_t* below = src + s.sp;
        for (int x = 0; x < W; x += N) {
            const bool lastColumns = x == W - N;
            V P = load<V>(src + 2 * x);
            V R = lastColumns ? __builtin_shuffle(P, RIGHT16<VB>) : load<V>(src + 2 * x + 2);
            V across = average16(P, R, m);
            // The last pixel of a row has no right neighbour and is repeated unchanged.
            V top = lastColumns ? __builtin_shuffle(across, P, LAST_FROM_B16<VB>) : across;
            V left = __builtin_shuffle(P, top, LOW16<VB>), right = __builtin_shuffle(P, top, HIGH16<VB>);
            storeRow16(dst + 4 * x, 2 * s.dp, left, right);
            if (lastRow) {
                // The last row has nothing below it and is repeated.
                storeRow16(dst + s.dp + 4 * x, 2 * s.dp, left, right);
                continue;
            }
            V D = load<V>(below + 2 * x);
            V DR = lastColumns ? __builtin_shuffle(D, RIGHT16<VB>) : load<V>(below + 2 * x + 2);
            V down = average16(P, D, m);
            V corner = average16(across, average16(D, DR, m), m);
            storeRow16(dst + s.dp + 4 * x, 2 * s.dp, __builtin_shuffle(down, corner, LOW16<VB>),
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
template <int W, bool BYTE_SHUFFLES>
SCALER_INLINE void doubledRow24(const Surfaces& s, int y, uint8_t* z)
{
    doubleRow24<W, BYTE_SHUFFLES, false>(s.src + y * s.sp, z, nullptr);
    memcpy(z + ROW24<W>, z + ROW24<W> - 3, 3);
}

// Output row 2y from z, keeping its pair means and xors for the row below.
template <int VB, int W>
SCALER_INLINE void bilinearFirstRow24(const uint8_t* z, uint8_t* across, uint8_t* odd, uint8_t* out)
{
    using V = u8v<VB>;
    for (int k = 0; k < ROW24<W>; k += VB) {
        V a = load<V>(z + k), b = load<V>(z + k + 3);
        V t = a ^ b, mean = (a & b) + (t >> 1);
        store(across + k, mean);
        store(odd + k, t);
        store(out + k, mean);
    }
}

// Output row 2y+2 from z (source row y+1) and, between it and the kept row 2y, row 2y+1.
template <int VB, int W>
SCALER_INLINE void bilinearNextRows24(const uint8_t* z, uint8_t* across, uint8_t* odd,
                                      uint8_t* between, uint8_t* out)
{
    using V = u8v<VB>;
    for (int k = 0; k < ROW24<W>; k += VB) {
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

template <int VB, bool BYTE_SHUFFLES, int W, int H>
SCALER_INLINE void bilinearFrame24(const Surfaces& s)
{
    // Doubled rows are made one row ahead, so that the loop never reads back bytes it has
    // only just stored (a load spanning recent smaller stores stalls).
    uint8_t z[2][ROW24<W> + VB];
    uint8_t across[ROW24<W>], odd[ROW24<W>];
    doubledRow24<W, BYTE_SHUFFLES>(s, 0, z[0]);
    doubledRow24<W, BYTE_SHUFFLES>(s, 1, z[1]);
    bilinearFirstRow24<VB, W>(z[0], across, odd, s.dst);
    for (int y = 0; y < H - 1; y++) {
        if (y + 2 < H)
            doubledRow24<W, BYTE_SHUFFLES>(s, y + 2, z[y % 2]);
        uint8_t* between = s.dst + (2 * y + 1) * s.dp;
        bilinearNextRows24<VB, W>(z[(y + 1) % 2], across, odd, between, between + s.dp);
    }
    memcpy(s.dst + (2 * H - 1) * s.dp, across, ROW24<W>);
}

// The 3x and 4x enlargements work on source rows held as lanes of whole pixels: 16-bit
// words as they are, 3-byte pixels unpacked into 32-bit lanes (UNPACK above), each row with
// its first and last pixel repeated beside it, so every pixel has a left and a right
// neighbour and the loops need no edge cases. Output pixel k of an output row comes from
// element k % N of source pixel k / N; the N vectors of a chunk's row are spread or
// interleaved within 16-byte lanes, and written lane by lane (at 3 bytes per pixel packed,
// each store covering the filler of the one before). Scale4X and Bilinear4 are the 2x
// rules applied twice, through a 640x480 picture that stays in the cache.
template <int VB, typename T>
using LaneVec = std::conditional_t<sizeof(T) == 2, u16v<VB>, u32v<VB>>;

constexpr int MID_W = 2 * SRC_W, MID_H = 2 * SRC_H;
alignas(64) uint8_t middle[MID_W * MID_H * 3];   // the 2x picture between the two passes

// One source row as lanes at out[1 .. W], with out[0] and out[W + 1] repeating its ends.
template <typename T, bool BYTE_SHUFFLES>
SCALER_INLINE void laneRow(const uint8_t* s, T* out)
{
    if constexpr (sizeof(T) == 2) {
        memcpy(out + 1, s, 2 * SRC_W);
        out[0] = out[1];
        out[SRC_W + 1] = out[SRC_W];
    } else {
        unpackRow24<SRC_W, BYTE_SHUFFLES>(s, out);
    }
}

template <typename V>
constexpr int ELEMENTS = int(sizeof(V) / sizeof(V{}[0]));
template <typename V>
constexpr int PER_LANE = 16 / int(sizeof(V{}[0]));

// Output element e of vector q, with k its place among the lane's N * PER_LANE outputs.
template <typename V>
constexpr int outputPlace(int q, int e)
{
    return q * PER_LANE<V> + e % PER_LANE<V>;
}
template <typename V>
constexpr int sourceElement(int n, int q, int e)
{
    return e / PER_LANE<V> * PER_LANE<V> + outputPlace<V>(q, e) / n;
}

template <typename V, int N, int Q>
constexpr V SPREAD = makeVector<V>([](int e) { return sourceElement<V>(N, Q, e); });
// Three vectors a, b, c interleaved: output vector Q of a lane takes at element e the
// output place p = Q * PER_LANE + e, which is element p / 3 of a, b or c as p % 3 is 0, 1
// or 2. PER_LANE is not a multiple of 3, so the places that each source fills in the
// three output vectors fall at different elements: one shuffle of each source puts all of
// its elements where they go (PLACED3), and each output vector is then two blends of the
// three. Shuffles stay inside 16-byte lanes.
template <typename V, int FROM>
constexpr V PLACED3 = makeVector<V>([](int e) {
    int q = 0;
    while (outputPlace<V>(q, e) % 3 != FROM)
        q++;
    return e / PER_LANE<V> * PER_LANE<V> + outputPlace<V>(q, e) / 3;
});
// Element e from the second vector where output place Q, e comes from source FROM.
template <typename V, int Q, int FROM>
constexpr V PICK3 = makeVector<V>([](int e) {
    return outputPlace<V>(Q, e) % 3 == FROM ? e + ELEMENTS<V> : e;
});

template <int N, typename V, int... Q>
SCALER_INLINE void spreadAll(const V& v, V* out, std::integer_sequence<int, Q...>)
{
    ((out[Q] = __builtin_shuffle(v, SPREAD<V, N, Q>)), ...);
}

// The SSE2 that every x86-64 has shuffles only 32-bit lanes freely, and 16-bit ones within
// each 8-byte half (pshuflw, pshufhw) or by unpacking two vectors; GCC works any other
// shuffle of 16-bit lanes out one lane at a time. There the 3x and 4x shuffles of 16-bit
// pixels are built from those. Each half of output vector Q of a spread by 3 takes its
// four pixels from two neighbouring pairs of the source, put there by one 32-bit shuffle.
constexpr int firstPair3(int q, int half)
{
    return (8 * q + 4 * half) / 3 / 2;
}
template <int Q>
constexpr u32v<16> PAIRS3 = makeVector<u32v<16>>([](int e) {
    int first = firstPair3(Q, e / 2);
    return e % 2 ? std::min(first + 1, 3) : first;
});
template <int Q>
constexpr u16v<16> WITHIN_HALVES3 = makeVector<u16v<16>>([](int e) {
    int half = e / 4;
    return 4 * half + (8 * Q + e) / 3 - 2 * firstPair3(Q, half);
});

template <int N>
SCALER_INLINE void spreadWords(const u16v<16>& v, u16v<16>* out)
{
    using V = u16v<16>;
    using P = u32v<16>;
    if constexpr (N == 3) {
        out[0] = __builtin_shuffle(V(__builtin_shuffle(P(v), PAIRS3<0>)), WITHIN_HALVES3<0>);
        out[1] = __builtin_shuffle(V(__builtin_shuffle(P(v), PAIRS3<1>)), WITHIN_HALVES3<1>);
        out[2] = __builtin_shuffle(V(__builtin_shuffle(P(v), PAIRS3<2>)), WITHIN_HALVES3<2>);
    } else {
        static_assert(N == 4);
        // Each pixel twice, then each pair twice.
        P lo = P(__builtin_shuffle(v, DOUBLE_LOW16<16>));
        P hi = P(__builtin_shuffle(v, DOUBLE_HIGH16<16>));
        out[0] = V(__builtin_shuffle(lo, DOUBLE_LOW32<16>));
        out[1] = V(__builtin_shuffle(lo, DOUBLE_HIGH32<16>));
        out[2] = V(__builtin_shuffle(hi, DOUBLE_LOW32<16>));
        out[3] = V(__builtin_shuffle(hi, DOUBLE_HIGH32<16>));
    }
}

// BYTE_SHUFFLES: the path shuffles bytes freely (SSSE3 and AVX2 on x86, NEON on ARM).
template <int N, bool BYTE_SHUFFLES, typename V>
SCALER_INLINE void spread(const V& v, V* out)
{
    if constexpr (!BYTE_SHUFFLES && std::is_same_v<V, u16v<16>>)
        spreadWords<N>(v, out);
    else
        spreadAll<N>(v, out, std::make_integer_sequence<int, N>{});
}

template <typename V, int... Q>
SCALER_INLINE void interleave3All(const V& a, const V& b, const V& c, V* out,
                                  std::integer_sequence<int, Q...>)
{
    V A = __builtin_shuffle(a, PLACED3<V, 0>), B = __builtin_shuffle(b, PLACED3<V, 1>);
    V C = __builtin_shuffle(c, PLACED3<V, 2>);
    ((out[Q] = __builtin_shuffle(__builtin_shuffle(A, B, PICK3<V, Q, 1>), C, PICK3<V, Q, 2>)), ...);
}

// Without byte shuffles the interleave goes through 32-bit pairs: a0 b0 c0 a1 b1 c1 a2 b2
// is the pairs (a0 b0) (c0 a1) (b1 c1) (a2 b2), and every pair of the three output vectors
// is in the unpacked pairs of a and b, of b and c, or of c and a one pixel on. Each output
// vector takes its four pairs with 32-bit shuffles drawing each half from one vector
// (shufps, punpckldq).
SCALER_INLINE void interleave3Words(const u16v<16>& a, const u16v<16>& b, const u16v<16>& c,
                                    u16v<16>* out)
{
    using V = u16v<16>;
    using P = u32v<16>;
    V aNext = __builtin_shuffle(a, V{}, V{1, 2, 3, 4, 5, 6, 7, 8});
    P abLow = P(__builtin_shuffle(a, b, LOW16<16>));
    P abHigh = P(__builtin_shuffle(a, b, HIGH16<16>));
    P bcLow = P(__builtin_shuffle(b, c, LOW16<16>));
    P bcHigh = P(__builtin_shuffle(b, c, HIGH16<16>));
    P caLow = P(__builtin_shuffle(c, aNext, LOW16<16>));
    P caHigh = P(__builtin_shuffle(c, aNext, HIGH16<16>));
    // (a0 b0) (c0 a1) (b1 c1) (a2 b2)
    P firstPairs = __builtin_shuffle(abLow, caLow, P{0, 4, 1, 5});
    P lastPairs = __builtin_shuffle(bcLow, abLow, P{1, 1, 6, 6});
    out[0] = V(__builtin_shuffle(firstPairs, lastPairs, P{0, 1, 4, 6}));
    // (c2 a3) (b3 c3) (a4 b4) (c4 a5)
    firstPairs = __builtin_shuffle(caLow, bcLow, P{2, 2, 7, 7});
    lastPairs = __builtin_shuffle(abHigh, caHigh, P{0, 4, 1, 5});
    out[1] = V(__builtin_shuffle(firstPairs, lastPairs, P{0, 2, 4, 5}));
    // (b5 c5) (a6 b6) (c6 a7) (b7 c7)
    firstPairs = __builtin_shuffle(bcHigh, abHigh, P{1, 1, 6, 6});
    lastPairs = __builtin_shuffle(caHigh, bcHigh, P{2, 2, 7, 7});
    out[2] = V(__builtin_shuffle(firstPairs, lastPairs, P{0, 2, 4, 6}));
}

template <bool BYTE_SHUFFLES, typename V>
SCALER_INLINE void interleave3(const V& a, const V& b, const V& c, V* out)
{
    if constexpr (!BYTE_SHUFFLES && std::is_same_v<V, u16v<16>>)
        interleave3Words(a, b, c, out);
    else
        interleave3All(a, b, c, out, std::make_integer_sequence<int, 3>{});
}

// Lane L of out[Q] is output bytes (L * N + Q) * 16 of the chunk's row at 16 bits, or
// (L * N + Q) * 12 at 3 bytes per pixel; EXACT writes no filler after the row's last pixel.
template <int N, bool EXACT, bool BYTE_SHUFFLES, int L, int Q, typename T, typename V>
SCALER_INLINE void storeLane(uint8_t* d, const V& v)
{
    u8x16 bytes = lane<L>(v);
    if constexpr (sizeof(T) == 2) {
        storeVector(d + (L * N + Q) * 16, bytes);
    } else {
        constexpr bool last = L == int(sizeof(V)) / 16 - 1 && Q == N - 1;
        store12<EXACT && last>(d + (L * N + Q) * 12, pack24<BYTE_SHUFFLES>(bytes));
    }
}

template <int N, bool EXACT, bool BYTE_SHUFFLES, typename T, typename V, int... K>
SCALER_INLINE void storeLanes(uint8_t* d, const V* out, std::integer_sequence<int, K...>)
{
    (storeLane<N, EXACT, BYTE_SHUFFLES, K / N, K % N, T>(d, out[K % N]), ...);
}

// Output vector Q of the N of one chunk of one output row.
template <int N, bool EXACT, bool BYTE_SHUFFLES, int Q, typename T, typename V>
SCALER_INLINE void storeOutput(uint8_t* d, const V& v)
{
    storeLane<N, EXACT, BYTE_SHUFFLES, 0, Q, T>(d, v);
    if constexpr (sizeof(V) == 32)
        storeLane<N, EXACT, BYTE_SHUFFLES, 1, Q, T>(d, v);
}

// At 16 bits the same row of the next source row is fetched ahead, as the 2x scalers do.
template <int N, typename T, typename V>
SCALER_INLINE void prefetchChunk(uint8_t* d, int ahead)
{
    if constexpr (sizeof(T) == 2) {
        for (int b = 0; b < int(sizeof(V)) * N; b += 64)
            __builtin_prefetch(d + ahead + b, 1);
    }
}

// The N output vectors of one chunk of one output row.
template <int N, bool EXACT, bool BYTE_SHUFFLES, typename T, typename V>
SCALER_INLINE void storeChunk(uint8_t* d, const V* out, int ahead)
{
    prefetchChunk<N, T, V>(d, ahead);
    constexpr int LANES = N * int(sizeof(V)) / 16;
    storeLanes<N, EXACT, BYTE_SHUFFLES, T>(d, out, std::make_integer_sequence<int, LANES>{});
}

// Output bytes of one chunk's row, and of one output pixel.
template <typename T>
constexpr int OUT_BYTES = sizeof(T) == 2 ? 2 : 3;

// Scan lines: the top bit of each component moved two places down, as at 2x.
template <typename T, typename V>
SCALER_INLINE V dim(const V& p, const V& mask)
{
    if constexpr (sizeof(T) == 2) {
        return V((p & mask) >> 2);
    } else {
        using B = u8v<sizeof(V)>;
        return V((B(p) >> 2) & 0x20);
    }
}

// Plain enlargement by N, with the last DARK of every N output rows dimmed (scan lines).
template <int VB, bool BYTE_SHUFFLES, typename T, int N, int DARK, bool EXACT>
SCALER_INLINE void spreadChunk(const Surfaces& s, const T* row, int x, uint8_t* dst,
                               const LaneVec<VB, T>& mask)
{
    using V = LaneVec<VB, T>;
    V p = load<V>(reinterpret_cast<const uint8_t*>(row + 1 + x));
    V bright[N];
    spread<N, BYTE_SHUFFLES>(p, bright);
    uint8_t* d = dst + x * N * OUT_BYTES<T>;
    for (int j = 0; j < N - DARK; j++)
        storeChunk<N, EXACT, BYTE_SHUFFLES, T>(d + j * s.dp, bright, N * s.dp);
    if constexpr (DARK > 0) {
        V dark[N];
        spread<N, BYTE_SHUFFLES>(dim<T>(p, mask), dark);
        for (int j = N - DARK; j < N; j++)
            storeChunk<N, EXACT, BYTE_SHUFFLES, T>(d + j * s.dp, dark, N * s.dp);
    }
}

template <int VB, bool BYTE_SHUFFLES, typename T, int N, int DARK>
SCALER_INLINE void spreadFrame(const Surfaces& s)
{
    using V = LaneVec<VB, T>;
    constexpr int C = VB / int(sizeof(T));
    const V mask = V{} + scanlineMask();
    T row[SRC_W + 2];
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, dst += N * s.dp) {
        laneRow<T, BYTE_SHUFFLES>(s.src + y * s.sp, row);
        int x = 0;
        for (; x < SRC_W - C; x += C)
            spreadChunk<VB, BYTE_SHUFFLES, T, N, DARK, false>(s, row, x, dst, mask);
        spreadChunk<VB, BYTE_SHUFFLES, T, N, DARK, true>(s, row, x, dst, mask);
    }
}

// Source rows y - 1 .. y + 2 as lane rows, made one row ahead (see scale2xFrame24).
template <typename T, bool BYTE_SHUFFLES>
struct LaneRows {
    T rows[4][SRC_W + 2];
    const Surfaces& s;

    explicit LaneRows(const Surfaces& surfaces) : s(surfaces)
    {
        laneRow<T, BYTE_SHUFFLES>(s.src, rows[0]);
        laneRow<T, BYTE_SHUFFLES>(s.src + s.sp, rows[1]);
    }
    // Called once per row, in order: makes row y + 2 and gives rows y - 1, y and y + 1,
    // a missing row above or below being row y itself.
    void advance(int y, const T*& above, const T*& cur, const T*& below)
    {
        if (y + 2 < SRC_H)
            laneRow<T, BYTE_SHUFFLES>(s.src + (y + 2) * s.sp, rows[(y + 2) % 4]);
        cur = rows[y % 4];
        above = y > 0 ? rows[(y + 3) % 4] : cur;
        below = y < SRC_H - 1 ? rows[(y + 1) % 4] : cur;
    }
};

template <typename V, typename T>
SCALER_INLINE V at(const T* row, int x)
{
    return load<V>(reinterpret_cast<const uint8_t*>(row + x));
}

// The Scale3x rule: E's 3x3 block from its eight neighbours
//   A B C
//   D E F
//   G H I
template <typename V>
SCALER_INLINE void scale3xRule(const V& A, const V& B, const V& C, const V& D, const V& E,
                               const V& F, const V& G, const V& H, const V& I, V* e)
{
    auto edge = ~((B == H) | (D == F));
    auto db = edge & (D == B), bf = edge & (B == F), dh = edge & (D == H), hf = edge & (H == F);
    e[0] = db ? D : E;
    e[1] = ((db & (E != C)) | (bf & (E != A))) ? B : E;
    e[2] = bf ? F : E;
    e[3] = ((db & (E != G)) | (dh & (E != A))) ? D : E;
    e[4] = E;
    e[5] = ((bf & (E != I)) | (hf & (E != C))) ? F : E;
    e[6] = dh ? D : E;
    e[7] = ((dh & (E != I)) | (hf & (E != G))) ? H : E;
    e[8] = hf ? F : E;
}

template <int VB, bool BYTE_SHUFFLES, typename T, bool EXACT>
SCALER_INLINE void scale3xChunk(const Surfaces& s, const T* above, const T* cur, const T* below,
                                int x, uint8_t* dst)
{
    using V = LaneVec<VB, T>;
    V e[9], out[3];
    V B = at<V>(above, x + 1), D = at<V>(cur, x), E = at<V>(cur, x + 1), F = at<V>(cur, x + 2);
    V H = at<V>(below, x + 1);
    uint8_t* d = dst + x * 3 * OUT_BYTES<T>;
    // Where every pixel has equal neighbours above and below, or left and right, the rule
    // keeps them all: the plain enlargement, as over most of a picture drawn in pixels.
    if (allTrue((B == H) | (D == F))) {
        spread<3, BYTE_SHUFFLES>(E, out);
        for (int j = 0; j < 3; j++)
            storeChunk<3, EXACT, BYTE_SHUFFLES, T>(d + j * s.dp, out, 3 * s.dp);
        return;
    }
    scale3xRule(at<V>(above, x), B, at<V>(above, x + 2), D, E, F, at<V>(below, x), H,
                at<V>(below, x + 2), e);
    for (int j = 0; j < 3; j++) {
        interleave3<BYTE_SHUFFLES>(e[3 * j], e[3 * j + 1], e[3 * j + 2], out);
        storeChunk<3, EXACT, BYTE_SHUFFLES, T>(d + j * s.dp, out, 3 * s.dp);
    }
}

template <int VB, bool BYTE_SHUFFLES, typename T>
SCALER_INLINE void scale3xFrame(const Surfaces& s)
{
    constexpr int C = VB / int(sizeof(T));
    LaneRows<T, BYTE_SHUFFLES> rows(s);
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, dst += 3 * s.dp) {
        const T *above, *cur, *below;
        rows.advance(y, above, cur, below);
        int x = 0;
        for (; x < SRC_W - C; x += C)
            scale3xChunk<VB, BYTE_SHUFFLES, T, false>(s, above, cur, below, x, dst);
        scale3xChunk<VB, BYTE_SHUFFLES, T, true>(s, above, cur, below, x, dst);
    }
}

// Bilinear3 blends in 64ths: output pixel i of 3 across takes 0, 21 or 43 64ths of the right
// neighbour (1/3 and 2/3 to the nearest 64th), rounding down, and output row j blends the
// rows so made of source rows y and y + 1 in the same way. A missing neighbour is the pixel
// itself, so the last column and row repeat their pixels, as at 2x. Each colour component
// is blended on its own in 16-bit lanes: at 16 bits the three components of the format, at
// 3 bytes per pixel bytes 0 and 2 of each lane in one vector, bytes 1 and 3 in another.
// (a * (64 - w) + b * w) / 64 rounded down is a + (b - a) * w / 64 rounded down, and for
// integers a + floor(43 (b - a) / 64) is b + floor(-21 (b - a) / 64): both blends share
// the difference d, and floor(21 d / 64) and floor(-21 d / 64) are the high halves of
// d * 21504 and d * -21504, one multiply-high of 16-bit lanes each. The blends across of
// a source row are its output row 0, and serve two source rows, as the row below of one
// and the row above of the next: each is made once, interleaved into output order, and
// kept until then with its components, so that the blends down work on output vectors as
// they are stored.

template <typename T, typename V>
struct Components {
    static constexpr int COUNT = sizeof(T) == 2 ? 3 : 2;
    using P = u16v<sizeof(V)>;
    P c[COUNT];
};

struct Fields {
    int shift[3];
    uint16_t max[3];
};

Fields fieldsOf(const SDL_PixelFormat* f)
{
    return {{f->Rshift, f->Gshift, f->Bshift},
            {uint16_t(f->Rmask >> f->Rshift), uint16_t(f->Gmask >> f->Gshift),
             uint16_t(f->Bmask >> f->Bshift)}};
}

template <typename T, typename V>
SCALER_INLINE Components<T, V> split(const V& p, const Fields& f)
{
    Components<T, V> out;
    using P = typename Components<T, V>::P;
    if constexpr (sizeof(T) == 2) {
#pragma GCC unroll 3
        for (int k = 0; k < 3; k++) {
            // The component in the top bits needs no mask, which GCC does not see in vectors.
            bool topBits = (uint32_t(f.max[k]) + 1) << f.shift[k] == 0x10000;
            out.c[k] = topBits ? P(p >> f.shift[k]) : P((p >> f.shift[k]) & f.max[k]);
        }
    } else {
        out.c[0] = P(p & 0x00FF00FF);
        out.c[1] = P((p >> 8) & 0x00FF00FF);
    }
    return out;
}

template <typename T, typename V>
SCALER_INLINE V join(const Components<T, V>& v, const Fields& f)
{
    if constexpr (sizeof(T) == 2) {
        return V((v.c[0] << f.shift[0]) | (v.c[1] << f.shift[1]) | (v.c[2] << f.shift[2]));
    } else {
        return V(v.c[0]) | (V(v.c[1]) << 8);
    }
}

// floor(K d / 64) in each lane, K being 21 or -21: the high half of d * K * 1024.
// Components are at most 8 bits, so the product fits 32 bits.
template <int K, int VB>
SCALER_INLINE typename Vec<VB>::s16 sixtyFourths(const typename Vec<VB>::s16& d)
{
    static_assert(K == 21 || K == -21);
    using S = typename Vec<VB>::s16;
#if defined(__x86_64__)
    // The builtins, not the intrinsics: these helpers have no target of their own, and
    // only reach the compiler inside the path's function.
    if constexpr (VB == 32)
        return __builtin_ia32_pmulhw256(d, S{} + K * 1024);
    else
        return __builtin_ia32_pmulhw128(d, S{} + K * 1024);
#elif defined(__ARM_NEON)
    // The doubling multiply-high: (2 * d * K * 512) >> 16.
    return S(vqdmulhq_s16(int16x8_t(d), vdupq_n_s16(K * 512)));
#else
    return (d * int16_t(K)) >> 6;
#endif
}

// The blends of a towards b by 21 and by 43 64ths, in each component: a + floor(21 d / 64)
// and b + floor(-21 d / 64), with d = b - a.
template <typename T, typename V>
SCALER_INLINE void blendThirds(const Components<T, V>& a, const Components<T, V>& b,
                               Components<T, V>& third, Components<T, V>& twoThirds)
{
    constexpr int VB = sizeof(V);
    using P = typename Components<T, V>::P;
    using S = typename Vec<VB>::s16;
#pragma GCC unroll 3
    for (int k = 0; k < Components<T, V>::COUNT; k++) {
        S d = S(b.c[k]) - S(a.c[k]);
        third.c[k] = P(S(a.c[k]) + sixtyFourths<21, VB>(d));
        twoThirds.c[k] = P(S(b.c[k]) + sixtyFourths<-21, VB>(d));
    }
}

// A source pixel as join makes it from its components: at 16 bits without the bits that
// belong to no component (the top bit of 5-5-5).
template <typename T, typename V>
SCALER_INLINE V componentBits(const V& p, const Fields& f)
{
    if constexpr (sizeof(T) == 2) {
        const uint16_t bits = uint16_t((f.max[0] << f.shift[0]) | (f.max[1] << f.shift[1]) |
                                       (f.max[2] << f.shift[2]));
        return p & (V{} + bits);
    } else {
        return p;
    }
}

// Whether the chunk's source pixels and their right neighbours are the same in both rows.
template <typename V, typename T>
SCALER_INLINE bool sameRows(const T* cur, const T* below, int x)
{
    return allTrue((at<V>(cur, x + 1) == at<V>(below, x + 1)) &
                   (at<V>(cur, x + 2) == at<V>(below, x + 2)));
}

// Output row 0 of one chunk of a source row: its blends across, joined and interleaved,
// the first pixel of three the source pixel itself; and the components of that row, by
// which the rows below are blended down from it, already in output order.
template <int VB, typename T>
struct Across3 {
    using V = LaneVec<VB, T>;
    V first[3];
    Components<T, V> parts[3];
};

template <int VB, bool BYTE_SHUFFLES, typename T>
SCALER_INLINE void across3(const T* row, int x, const Fields& f, Across3<VB, T>& a)
{
    using V = LaneVec<VB, T>;
    V p = at<V>(row, x + 1);
    Components<T, V> P = split<T>(p, f), R = split<T>(at<V>(row, x + 2), f), third, twoThirds;
    blendThirds(P, R, third, twoThirds);
    interleave3<BYTE_SHUFFLES>(componentBits<T>(p, f), join<T, V>(third, f), join<T, V>(twoThirds, f),
                               a.first);
}

// Output vector Q of rows 1 and 2 of a chunk: the components of output row 0 of the row
// above and the row below, blended down by each row's weight and joined. The components
// of the row below are kept for when it is the row above.
template <int Q, int VB, typename T>
SCALER_INLINE void bilinear3Down(const Fields& f, const Across3<VB, T>& top, Across3<VB, T>& low,
                                 LaneVec<VB, T>* row1, LaneVec<VB, T>* row2)
{
    using V = LaneVec<VB, T>;
    low.parts[Q] = split<T>(low.first[Q], f);
    Components<T, V> third, twoThirds;
    blendThirds(top.parts[Q], low.parts[Q], third, twoThirds);
    row1[Q] = join<T, V>(third, f);
    row2[Q] = join<T, V>(twoThirds, f);
}

// Output rows 1 and 2 of a chunk. Each output vector is stored as soon as it is made,
// which keeps fewer of them live, except 32-byte vectors of 3-byte pixels: their lanes
// are stored left to right, each store covering the filler of the one before.
template <bool EXACT, bool BYTE_SHUFFLES, int VB, typename T>
SCALER_INLINE void bilinear3Below(uint8_t* d, int dp, const Fields& f, const Across3<VB, T>& top,
                                  Across3<VB, T>& low)
{
    using V = LaneVec<VB, T>;
    constexpr bool oneByOne = sizeof(T) == 2 || VB == 16;
    V row1[3], row2[3];
    bilinear3Down<0>(f, top, low, row1, row2);
    if constexpr (oneByOne) {
        storeOutput<3, EXACT, BYTE_SHUFFLES, 0, T>(d + dp, row1[0]);
        storeOutput<3, EXACT, BYTE_SHUFFLES, 0, T>(d + 2 * dp, row2[0]);
    }
    bilinear3Down<1>(f, top, low, row1, row2);
    if constexpr (oneByOne) {
        storeOutput<3, EXACT, BYTE_SHUFFLES, 1, T>(d + dp, row1[1]);
        storeOutput<3, EXACT, BYTE_SHUFFLES, 1, T>(d + 2 * dp, row2[1]);
    }
    bilinear3Down<2>(f, top, low, row1, row2);
    if constexpr (oneByOne) {
        storeOutput<3, EXACT, BYTE_SHUFFLES, 2, T>(d + dp, row1[2]);
        storeOutput<3, EXACT, BYTE_SHUFFLES, 2, T>(d + 2 * dp, row2[2]);
    } else {
        storeChunk<3, EXACT, BYTE_SHUFFLES, T>(d + dp, row1, 0);
        storeChunk<3, EXACT, BYTE_SHUFFLES, T>(d + 2 * dp, row2, 0);
    }
}

// Each chunk keeps the blends across of two source rows in two slots; its top slot holds
// those of its source row. Where the row below has the same pixels (always so below the
// last row), the blends down leave them as they are: rows 1 and 2 repeat row 0, and the
// row below keeps the same slot, row 0 and all. Pictures drawn in pixels have many such
// stretches. Otherwise the blends across of the row below go to the other slot, its top
// slot next.
template <int VB, bool BYTE_SHUFFLES, typename T, bool EXACT>
SCALER_INLINE void bilinear3Chunk(const Surfaces& s, const T* cur, const T* below, int x,
                                  uint8_t* dst, const Fields& f, Across3<VB, T>* slots,
                                  uint8_t& topSlot)
{
    using V = LaneVec<VB, T>;
    const Across3<VB, T>& top = slots[topSlot];
    uint8_t* d = dst + x * 3 * OUT_BYTES<T>;
    const int ahead = 3 * s.dp;
    storeChunk<3, EXACT, BYTE_SHUFFLES, T>(d, top.first, ahead);
    if (sameRows<V>(cur, below, x)) {
        storeChunk<3, EXACT, BYTE_SHUFFLES, T>(d + s.dp, top.first, ahead);
        storeChunk<3, EXACT, BYTE_SHUFFLES, T>(d + 2 * s.dp, top.first, ahead);
        return;
    }
    topSlot ^= 1;
    Across3<VB, T>& low = slots[topSlot];
    across3<VB, BYTE_SHUFFLES>(below, x, f, low);
    prefetchChunk<3, T, V>(d + s.dp, ahead);
    prefetchChunk<3, T, V>(d + 2 * s.dp, ahead);
    bilinear3Below<EXACT, BYTE_SHUFFLES>(d, s.dp, f, top, low);
}

template <int VB, bool BYTE_SHUFFLES, typename T>
SCALER_INLINE void bilinear3Rows(const Surfaces& s, const Fields& f)
{
    constexpr int C = VB / int(sizeof(T)), CHUNKS = SRC_W / C;
    static_assert(SRC_W % C == 0);
    LaneRows<T, BYTE_SHUFFLES> rows(s);
    Across3<VB, T> across[CHUNKS][2];   // each chunk's two slots
    uint8_t topSlot[CHUNKS] = {};
    for (int x = 0; x < SRC_W; x += C) {
        // The components of every other slot are made as it first serves as the row below.
        Across3<VB, T>& a = across[x / C][0];
        across3<VB, BYTE_SHUFFLES>(rows.rows[0], x, f, a);
        for (int q = 0; q < 3; q++)
            a.parts[q] = split<T>(a.first[q], f);
    }
    uint8_t* dst = s.dst;
    for (int y = 0; y < SRC_H; y++, dst += 3 * s.dp) {
        const T *above, *cur, *below;
        rows.advance(y, above, cur, below);
        int x = 0;
        for (; x < SRC_W - C; x += C)
            bilinear3Chunk<VB, BYTE_SHUFFLES, T, false>(s, cur, below, x, dst, f, across[x / C],
                                                        topSlot[x / C]);
        bilinear3Chunk<VB, BYTE_SHUFFLES, T, true>(s, cur, below, x, dst, f, across[x / C],
                                                   topSlot[x / C]);
    }
}

// The usual 5-6-5 layout has a build of its own, with its shifts and masks as constants.
constexpr Fields RGB565_FIELDS = {{11, 5, 0}, {31, 63, 31}};

bool operator==(const Fields& a, const Fields& b)
{
    for (int k = 0; k < 3; k++) {
        if (a.shift[k] != b.shift[k] || a.max[k] != b.max[k])
            return false;
    }
    return true;
}

template <int VB, bool BYTE_SHUFFLES, typename T>
SCALER_INLINE void bilinear3Frame(const Surfaces& s)
{
    const Fields f = fieldsOf(screen->format);
    if constexpr (sizeof(T) == 2) {
        if (f == RGB565_FIELDS) {
            bilinear3Rows<VB, BYTE_SHUFFLES, T>(s, RGB565_FIELDS);
            return;
        }
    }
    bilinear3Rows<VB, BYTE_SHUFFLES, T>(s, f);
}

// Scale4X and Bilinear4: the 2x rule from the source into middle, then again from middle
// to the output.
template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void twoPasses(bool smooth, const Surfaces& s)
{
    const int bytes = screen->format->BytesPerPixel, pitch = MID_W * bytes;
    const Surfaces first = {s.src, s.sp, middle, pitch}, second = {middle, pitch, s.dst, s.dp};
    if (bytes == 2 && smooth) {
        bilinearFrame16<VB, SRC_W, SRC_H>(first);
        bilinearFrame16<VB, MID_W, MID_H>(second);
    } else if (bytes == 2) {
        scale2xFrame16<VB, SRC_W, SRC_H>(first);
        scale2xFrame16<VB, MID_W, MID_H>(second);
    } else if (smooth) {
        bilinearFrame24<VB, BYTE_SHUFFLES, SRC_W, SRC_H>(first);
        bilinearFrame24<VB, BYTE_SHUFFLES, MID_W, MID_H>(second);
    } else {
        scale2xFrame24<VB, BYTE_SHUFFLES, SRC_W, SRC_H>(first);
        scale2xFrame24<VB, BYTE_SHUFFLES, MID_W, MID_H>(second);
    }
}

enum Kind {
    ZOOM, SCALE2X, SCANLINE, BILINEAR,
    ZOOM3, SCALE3X, SCANLINE3, BILINEAR3,
    ZOOM4, SCALE4X, SCANLINE4, BILINEAR4,
};

template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void scaleFrame(Kind kind, const Surfaces& s)
{
    using u16 = uint16_t;
    using u32 = uint32_t;
    const bool sixteen = screen->format->BytesPerPixel == 2;
    switch (kind) {
    case ZOOM:
        sixteen ? zoom2Frame16<VB, SRC_W, SRC_H>(s) : zoom2Frame24<BYTE_SHUFFLES, SRC_W, SRC_H>(s);
        break;
    case SCALE2X:
        sixteen ? scale2xFrame16<VB, SRC_W, SRC_H>(s)
                : scale2xFrame24<VB, BYTE_SHUFFLES, SRC_W, SRC_H>(s);
        break;
    case SCANLINE:
        sixteen ? scanlineFrame16<VB, SRC_W, SRC_H>(s)
                : scanlineFrame24<BYTE_SHUFFLES, SRC_W, SRC_H>(s);
        break;
    case BILINEAR:
        sixteen ? bilinearFrame16<VB, SRC_W, SRC_H>(s)
                : bilinearFrame24<VB, BYTE_SHUFFLES, SRC_W, SRC_H>(s);
        break;
    case ZOOM3:
        sixteen ? spreadFrame<VB, BYTE_SHUFFLES, u16, 3, 0>(s)
                : spreadFrame<VB, BYTE_SHUFFLES, u32, 3, 0>(s);
        break;
    case SCALE3X:
        sixteen ? scale3xFrame<VB, BYTE_SHUFFLES, u16>(s) : scale3xFrame<VB, BYTE_SHUFFLES, u32>(s);
        break;
    case SCANLINE3:
        sixteen ? spreadFrame<VB, BYTE_SHUFFLES, u16, 3, 1>(s)
                : spreadFrame<VB, BYTE_SHUFFLES, u32, 3, 1>(s);
        break;
    case BILINEAR3:
        sixteen ? bilinear3Frame<VB, BYTE_SHUFFLES, u16>(s)
                : bilinear3Frame<VB, BYTE_SHUFFLES, u32>(s);
        break;
    case ZOOM4:
        sixteen ? spreadFrame<VB, BYTE_SHUFFLES, u16, 4, 0>(s)
                : spreadFrame<VB, BYTE_SHUFFLES, u32, 4, 0>(s);
        break;
    case SCALE4X:
        twoPasses<VB, BYTE_SHUFFLES>(false, s);
        break;
    case SCANLINE4:
        sixteen ? spreadFrame<VB, BYTE_SHUFFLES, u16, 4, 2>(s)
                : spreadFrame<VB, BYTE_SHUFFLES, u32, 4, 2>(s);
        break;
    case BILINEAR4:
        twoPasses<VB, BYTE_SHUFFLES>(true, s);
        break;
    }
}

#if SCALER_X86
__attribute__((target("avx2"))) void scaleWide(Kind kind, const Surfaces& s)
{
    scaleFrame<32, true>(kind, s);
}

__attribute__((target("sse4.1"))) void scaleShuffled(Kind kind, const Surfaces& s)
{
    scaleFrame<16, true>(kind, s);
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
    scaleFrame<16, PORTABLE_BYTE_SHUFFLES>(kind, s);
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
    // The picture sits at (videoLeft, videoTop) of the display, inside a border on a desktop.
    uint8_t* picture = static_cast<uint8_t*>(fscreen->pixels) + videoTop * fscreen->pitch +
                       videoLeft * fscreen->format->BytesPerPixel;
    Surfaces s = {static_cast<const uint8_t*>(screen->pixels), screen->pitch, picture, fscreen->pitch};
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

void zoom3()
{
    present(ZOOM3);
}

void Scale3X()
{
    present(SCALE3X);
}

void Scanline3x()
{
    present(SCANLINE3);
}

void Bilinear3()
{
    present(BILINEAR3);
}

void zoom4()
{
    present(ZOOM4);
}

void Scale4X()
{
    present(SCALE4X);
}

void Scanline4x()
{
    present(SCANLINE4);
}

void Bilinear4()
{
    present(BILINEAR4);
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
