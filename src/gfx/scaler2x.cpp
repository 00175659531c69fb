#include "gfx/Scaling.h"

#include "gfx/scaler2x.h"

namespace {

// The 2x frames at either depth.
template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void zoom2Any(const Surfaces& s)
{
    const bool sixteen = screen->format->BytesPerPixel == 2;
    sixteen ? zoom2Frame16<VB, SRC_W, SRC_H>(s) : zoom2Frame24<BYTE_SHUFFLES, SRC_W, SRC_H>(s);
}

template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void scale2xAny(const Surfaces& s)
{
    const bool sixteen = screen->format->BytesPerPixel == 2;
    sixteen ? scale2xFrame16<VB, SRC_W, SRC_H>(s)
            : scale2xFrame24<VB, BYTE_SHUFFLES, SRC_W, SRC_H>(s);
}

template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void scanline2xAny(const Surfaces& s)
{
    const bool sixteen = screen->format->BytesPerPixel == 2;
    sixteen ? scanlineFrame16<VB, SRC_W, SRC_H>(s)
            : scanlineFrame24<BYTE_SHUFFLES, SRC_W, SRC_H>(s);
}

template <int VB, bool BYTE_SHUFFLES>
SCALER_INLINE void bilinear2Any(const Surfaces& s)
{
    const bool sixteen = screen->format->BytesPerPixel == 2;
    sixteen ? bilinearFrame16<VB, SRC_W, SRC_H>(s)
            : bilinearFrame24<VB, BYTE_SHUFFLES, SRC_W, SRC_H>(s);
}

}  // namespace

SCALER(zoom2, zoom2Any)
SCALER(Scale2X, scale2xAny)
SCALER(Scanline2x, scanline2xAny)
SCALER(Bilinear2, bilinear2Any)
