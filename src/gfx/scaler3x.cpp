#include "gfx/Scaling.h"

#include "gfx/scalerlanes.h"

namespace {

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

}  // namespace

SCALER(zoom3, spreadAtDepth<VB, BYTE_SHUFFLES, 3, 0>(s))
SCALER(Scale3X, sixteenBits() ? scale3xFrame<VB, BYTE_SHUFFLES, uint16_t>(s)
                              : scale3xFrame<VB, BYTE_SHUFFLES, uint32_t>(s))
SCALER(Scanline3x, spreadAtDepth<VB, BYTE_SHUFFLES, 3, 1>(s))
