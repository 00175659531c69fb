#pragma once
// scalerlanes -- whole pixels as vector lanes, for the 3x and 4x scalers: source rows as
// lanes, spread or interleaved into output rows and stored, and the plain enlargement by N
// with its scan lines.

#include "gfx/scalervec.h"

namespace {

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
constexpr Shuffle<V> SPREAD = makeShuffle<V>([](int e) { return sourceElement<V>(N, Q, e); });
// Three vectors a, b, c interleaved: output vector Q of a lane takes at element e the
// output place p = Q * PER_LANE + e, which is element p / 3 of a, b or c as p % 3 is 0, 1
// or 2. PER_LANE is not a multiple of 3, so the places that each source fills in the
// three output vectors fall at different elements: one shuffle of each source puts all of
// its elements where they go (PLACED3), and each output vector is then two blends of the
// three. Shuffles stay inside 16-byte lanes.
template <typename V, int FROM>
constexpr Shuffle<V> PLACED3 = makeShuffle<V>([](int e) {
    int q = 0;
    while (outputPlace<V>(q, e) % 3 != FROM)
        q++;
    return e / PER_LANE<V> * PER_LANE<V> + outputPlace<V>(q, e) / 3;
});
// Element e from the second vector where output place Q, e comes from source FROM.
template <typename V, int Q, int FROM>
constexpr Shuffle<V> PICK3 = makeShuffle<V>([](int e) {
    return outputPlace<V>(Q, e) % 3 == FROM ? e + ELEMENTS<V> : e;
});

template <int N, typename V, int... Q>
SCALER_INLINE void spreadAll(const V& v, V* out, std::integer_sequence<int, Q...>)
{
    ((out[Q] = shuffle<SPREAD<V, N, Q>>(v)), ...);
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
constexpr Shuffle<u32v<16>> PAIRS3 = makeShuffle<u32v<16>>([](int e) {
    int first = firstPair3(Q, e / 2);
    return e % 2 ? std::min(first + 1, 3) : first;
});
template <int Q>
constexpr Shuffle<u16v<16>> WITHIN_HALVES3 = makeShuffle<u16v<16>>([](int e) {
    int half = e / 4;
    return 4 * half + (8 * Q + e) / 3 - 2 * firstPair3(Q, half);
});

template <int N>
SCALER_INLINE void spreadWords(const u16v<16>& v, u16v<16>* out)
{
    using V = u16v<16>;
    using P = u32v<16>;
    if constexpr (N == 3) {
        out[0] = shuffle<WITHIN_HALVES3<0>>(V(shuffle<PAIRS3<0>>(P(v))));
        out[1] = shuffle<WITHIN_HALVES3<1>>(V(shuffle<PAIRS3<1>>(P(v))));
        out[2] = shuffle<WITHIN_HALVES3<2>>(V(shuffle<PAIRS3<2>>(P(v))));
    } else {
        static_assert(N == 4);
        // Each pixel twice, then each pair twice.
        P lo = P(shuffle<DOUBLE_LOW16<16>>(v));
        P hi = P(shuffle<DOUBLE_HIGH16<16>>(v));
        out[0] = V(shuffle<DOUBLE_LOW32<16>>(lo));
        out[1] = V(shuffle<DOUBLE_HIGH32<16>>(lo));
        out[2] = V(shuffle<DOUBLE_LOW32<16>>(hi));
        out[3] = V(shuffle<DOUBLE_HIGH32<16>>(hi));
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
    V A = shuffle<PLACED3<V, 0>>(a), B = shuffle<PLACED3<V, 1>>(b);
    V C = shuffle<PLACED3<V, 2>>(c);
    ((out[Q] = shuffle<PICK3<V, Q, 2>>(shuffle<PICK3<V, Q, 1>>(A, B), C)), ...);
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
    V aNext = __builtin_shufflevector(a, V{}, 1, 2, 3, 4, 5, 6, 7, 8);
    P abLow = P(shuffle<LOW16<16>>(a, b));
    P abHigh = P(shuffle<HIGH16<16>>(a, b));
    P bcLow = P(shuffle<LOW16<16>>(b, c));
    P bcHigh = P(shuffle<HIGH16<16>>(b, c));
    P caLow = P(shuffle<LOW16<16>>(c, aNext));
    P caHigh = P(shuffle<HIGH16<16>>(c, aNext));
    // (a0 b0) (c0 a1) (b1 c1) (a2 b2)
    P firstPairs = __builtin_shufflevector(abLow, caLow, 0, 4, 1, 5);
    P lastPairs = __builtin_shufflevector(bcLow, abLow, 1, 1, 6, 6);
    out[0] = V(__builtin_shufflevector(firstPairs, lastPairs, 0, 1, 4, 6));
    // (c2 a3) (b3 c3) (a4 b4) (c4 a5)
    firstPairs = __builtin_shufflevector(caLow, bcLow, 2, 2, 7, 7);
    lastPairs = __builtin_shufflevector(abHigh, caHigh, 0, 4, 1, 5);
    out[1] = V(__builtin_shufflevector(firstPairs, lastPairs, 0, 2, 4, 5));
    // (b5 c5) (a6 b6) (c6 a7) (b7 c7)
    firstPairs = __builtin_shufflevector(bcHigh, abHigh, 1, 1, 6, 6);
    lastPairs = __builtin_shufflevector(caHigh, bcHigh, 2, 2, 7, 7);
    out[2] = V(__builtin_shufflevector(firstPairs, lastPairs, 0, 2, 4, 6));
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

// The plain enlargement by N with DARK dimmed rows, at the back buffer's depth.
template <int VB, bool BYTE_SHUFFLES, int N, int DARK>
SCALER_INLINE void spreadAtDepth(const Surfaces& s)
{
    if (sixteenBits())
        spreadFrame<VB, BYTE_SHUFFLES, uint16_t, N, DARK>(s);
    else
        spreadFrame<VB, BYTE_SHUFFLES, uint32_t, N, DARK>(s);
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

}  // namespace
