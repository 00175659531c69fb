#include "gfx/Scaling.h"

#include "gfx/scaler2x.h"
#include "gfx/scalerlanes.h"

namespace {

constexpr int MID_W = 2 * SRC_W, MID_H = 2 * SRC_H;
alignas(64) uint8_t middle[MID_W * MID_H * 3];   // the 2x picture between the two passes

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

}  // namespace

SCALER(zoom4, spreadAtDepth<VB, BYTE_SHUFFLES, 4, 0>(s))
SCALER(Scale4X, twoPasses<VB, BYTE_SHUFFLES>(false, s))
SCALER(Scanline4x, spreadAtDepth<VB, BYTE_SHUFFLES, 4, 2>(s))
SCALER(Bilinear4, twoPasses<VB, BYTE_SHUFFLES>(true, s))
