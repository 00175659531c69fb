#pragma once
// scaler2x -- the 2x frames: pixel doubling, the Scale2x rule, scan lines and the bilinear
// blend, each written for a source of W x H pixels, so that the 4x scalers run them twice.

#include "gfx/scalervec.h"

namespace {

// A block of 16 pixels (source vectors s0 s1 s2) doubles into six output vectors; output
// vector q takes its bytes from (s0, s1) when q < 3, else from (s1, s2). Output byte k is
// byte k % 3 of source pixel k / 6.
constexpr int doubledIndex(int q, int b)
{
    int k = 16 * q + b;
    return 3 * (k / 6) + k % 3 - (q < 3 ? 0 : 16);
}

template <int Q>
constexpr Shuffle<u8x16> DOUBLED = makeShuffle<u8x16>([](int b) { return doubledIndex(Q, b); });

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

// Output pixels of 32-bit lanes, lane-wise interleaved into lo and hi, as 3-byte pixels.
// Stores go left to right, each covering the filler of the one before; EXACT leaves no
// filler after the last, at the end of a row.
template <bool EXACT, bool BYTE_SHUFFLES, typename V>
SCALER_INLINE void storeRow24(uint8_t* d, const V& lo, const V& hi)
{
    constexpr int VB = sizeof(V);
    using B = u8v<VB>;
    if constexpr (VB == 32) {
        B l = shuffle<PACK24<VB>>(B(lo)), h = shuffle<PACK24<VB>>(B(hi));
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
    out[0] = shuffle<DOUBLED<0>>(s0, s1);
    out[1] = shuffle<DOUBLED<1>>(s0, s1);
    out[2] = shuffle<DOUBLED<2>>(s0, s1);
    out[3] = shuffle<DOUBLED<3>>(s1, s2);
    out[4] = shuffle<DOUBLED<4>>(s1, s2);
    out[5] = shuffle<DOUBLED<5>>(s1, s2);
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
            u8x16 lo = pack24Words(u8x16(shuffle<DOUBLE_LOW32<16>>(p)));
            u8x16 hi = pack24Words(u8x16(shuffle<DOUBLE_HIGH32<16>>(p)));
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

template <int VB, int W, int H>
SCALER_INLINE void zoom2Frame16(const Surfaces& s)
{
    using V = u16v<VB>;
    const uint8_t* src = s.src;
    uint8_t* dst = s.dst;
    for (int y = 0; y < H; y++, src += s.sp, dst += 2 * s.dp) {
        for (int x = 0; x < W; x += VB / 2) {
            V p = load<V>(src + 2 * x);
            V lo = shuffle<DOUBLE_LOW16<VB>>(p), hi = shuffle<DOUBLE_HIGH16<VB>>(p);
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
            V lo = shuffle<DOUBLE_LOW16<VB>>(p);
            V hi = shuffle<DOUBLE_HIGH16<VB>>(p);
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
            V D = x > 0 ? load<V>(src + 2 * x - 2) : shuffle<LEFT16<VB>>(E);
            V F = x < W - N ? load<V>(src + 2 * x + 2) : shuffle<RIGHT16<VB>>(E);
            V e0, e1, e2, e3;
            scale2xRule(E, B, Hb, D, F, e0, e1, e2, e3);
            storeRow16(dst + 4 * x, 2 * s.dp, shuffle<LOW16<VB>>(e0, e1),
                       shuffle<HIGH16<VB>>(e0, e1));
            storeRow16(dst + s.dp + 4 * x, 2 * s.dp, shuffle<LOW16<VB>>(e2, e3),
                       shuffle<HIGH16<VB>>(e2, e3));
        }
    }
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
    storeRow24<LAST, BYTE_SHUFFLES>(top + 6 * x, shuffle<LOW32<VB>>(e0, e1),
                                    shuffle<HIGH32<VB>>(e0, e1));
    storeRow24<LAST, BYTE_SHUFFLES>(bottom + 6 * x, shuffle<LOW32<VB>>(e2, e3),
                                    shuffle<HIGH32<VB>>(e2, e3));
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
            V R = lastColumns ? shuffle<RIGHT16<VB>>(P) : load<V>(src + 2 * x + 2);
            V across = average16(P, R, m);
            // The last pixel of a row has no right neighbour and is repeated unchanged.
            V top = lastColumns ? shuffle<LAST_FROM_B16<VB>>(across, P) : across;
            V left = shuffle<LOW16<VB>>(P, top), right = shuffle<HIGH16<VB>>(P, top);
            storeRow16(dst + 4 * x, 2 * s.dp, left, right);
            if (lastRow) {
                // The last row has nothing below it and is repeated.
                storeRow16(dst + s.dp + 4 * x, 2 * s.dp, left, right);
                continue;
            }
            V D = load<V>(below + 2 * x);
            V DR = lastColumns ? shuffle<RIGHT16<VB>>(D) : load<V>(below + 2 * x + 2);
            V down = average16(P, D, m);
            V corner = average16(across, average16(D, DR, m), m);
            storeRow16(dst + s.dp + 4 * x, 2 * s.dp, shuffle<LOW16<VB>>(down, corner),
                       shuffle<HIGH16<VB>>(down, corner));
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

}  // namespace
