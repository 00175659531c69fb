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

// The 4x frames at either depth.
template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void zoom4Any(const Surfaces& s)
{
    using u16 = uint16_t;
    using u32 = uint32_t;
    const bool sixteen = screen->format->BytesPerPixel == 2;
    sixteen ? spreadFrame<VB, BYTE_SHUFFLES, u16, 4, 0>(s)
            : spreadFrame<VB, BYTE_SHUFFLES, u32, 4, 0>(s);
}

template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void scale4xAny(const Surfaces& s)
{
    twoPasses<VB, BYTE_SHUFFLES>(false, s);
}

template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void scanline4xAny(const Surfaces& s)
{
    using u16 = uint16_t;
    using u32 = uint32_t;
    const bool sixteen = screen->format->BytesPerPixel == 2;
    sixteen ? spreadFrame<VB, BYTE_SHUFFLES, u16, 4, 2>(s)
            : spreadFrame<VB, BYTE_SHUFFLES, u32, 4, 2>(s);
}

template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void bilinear4Any(const Surfaces& s)
{
    twoPasses<VB, BYTE_SHUFFLES>(true, s);
}

}  // namespace

SCALER(zoom4, zoom4Any)
SCALER(Scale4X, scale4xAny)
SCALER(Scanline4x, scanline4xAny)
SCALER(Bilinear4, bilinear4Any)
