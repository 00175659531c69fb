#include "gfx/Scaling.h"

#include "gfx/scalerlanes.h"

namespace {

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
    // only reach the compiler inside the path's function. Clang compiles AVX2's builtin
    // only in a function built for AVX2, so there the AVX2 path multiplies and shifts.
    if constexpr (VB == 16)
        return __builtin_ia32_pmulhw128(d, S{} + K * 1024);
#if defined(__clang__)
    else
        return (d * int16_t(K)) >> 6;
#else
    else
        return __builtin_ia32_pmulhw256(d, S{} + K * 1024);
#endif
#elif defined(__ARM_NEON)
    // The doubling multiply-high: (2 * d * K * 512) >> 16.
    return S(vqdmulhq_s16(int16x8_t(d), vdupq_n_s16(K * 512)));
#else
    return S((d * int16_t(K)) >> 6);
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

}  // namespace

SCALER(Bilinear3, sixteenBits() ? bilinear3Frame<VB, BYTE_SHUFFLES, uint16_t>(s)
                                : bilinear3Frame<VB, BYTE_SHUFFLES, uint32_t>(s))
