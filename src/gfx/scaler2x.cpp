#include "gfx/Scaling.h"

#include "gfx/scaler2x.h"

// The four 2x scalers at either depth, on the back buffer.
SCALER(zoom2, sixteenBits() ? zoom2Frame16<VB, SRC_W, SRC_H>(s)
                            : zoom2Frame24<BYTE_SHUFFLES, SRC_W, SRC_H>(s))
SCALER(Scale2X, sixteenBits() ? scale2xFrame16<VB, SRC_W, SRC_H>(s)
                              : scale2xFrame24<VB, BYTE_SHUFFLES, SRC_W, SRC_H>(s))
SCALER(Scanline2x, sixteenBits() ? scanlineFrame16<VB, SRC_W, SRC_H>(s)
                                 : scanlineFrame24<BYTE_SHUFFLES, SRC_W, SRC_H>(s))
SCALER(Bilinear2, sixteenBits() ? bilinearFrame16<VB, SRC_W, SRC_H>(s)
                                : bilinearFrame24<VB, BYTE_SHUFFLES, SRC_W, SRC_H>(s))
