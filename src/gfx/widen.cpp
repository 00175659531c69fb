#include "gfx/widen.h"

#include <cstdint>

namespace {

// One source channel: its mask and shift in the source pixel, and where its top bit
// lands in the 32-bit pixel (the display's shift plus the bits the source lacks).
struct Channels {
    uint32_t mask[3];
    int shift[3];
    int place[3];
};

Channels channelsOf(const SDL_PixelFormat* from, const SDL_PixelFormat* to)
{
    return {{from->Rmask, from->Gmask, from->Bmask},
            {from->Rshift, from->Gshift, from->Bshift},
            {to->Rshift + from->Rloss, to->Gshift + from->Gloss, to->Bshift + from->Bloss}};
}

inline uint32_t widen(uint32_t p, const Channels& c)
{
    return ((p & c.mask[0]) >> c.shift[0] << c.place[0]) |
           ((p & c.mask[1]) >> c.shift[1] << c.place[1]) |
           ((p & c.mask[2]) >> c.shift[2] << c.place[2]);
}

// Rows go in blocks of a fixed count, which the compiler turns into vector code.
constexpr int BLOCK = 16;

void widenRow16(const uint16_t* src, uint32_t* dst, int n, const Channels& c)
{
    int x = 0;
    for (; x + BLOCK <= n; x += BLOCK) {
        for (int i = 0; i < BLOCK; i++)
            dst[x + i] = widen(src[x + i], c);
    }
    for (; x < n; x++)
        dst[x] = widen(src[x], c);
}

// 3-byte pixels are stored in the machine's byte order, as SDL reads them.
void widenRow24(const uint8_t* src, uint32_t* dst, int n, const Channels& c)
{
    for (int x = 0; x < n; x++, src += 3) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        uint32_t p = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16;
#else
        uint32_t p = uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | uint32_t(src[2]);
#endif
        dst[x] = widen(p, c);
    }
}

bool eightBitChannels(const SDL_PixelFormat* f)
{
    return f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

}  // namespace

int canWiden(const SDL_PixelFormat* from, const SDL_PixelFormat* to)
{
    bool source = (from->BytesPerPixel == 2 || from->BytesPerPixel == 3) && from->Amask == 0 &&
                  !from->palette;
    bool display = to->BytesPerPixel == 4 && to->Amask == 0 && eightBitChannels(to);
    return source && display ? 1 : 0;
}

void widenFrame(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& area)
{
    const Channels c = channelsOf(from->format, to->format);
    const int bytes = from->format->BytesPerPixel;
    SDL_LockSurface(to);
    SDL_LockSurface(from);
    const uint8_t* src = static_cast<const uint8_t*>(from->pixels) + area.y * from->pitch + area.x * bytes;
    uint8_t* dst = static_cast<uint8_t*>(to->pixels) + area.y * to->pitch + area.x * 4;
    for (int y = 0; y < area.h; y++, src += from->pitch, dst += to->pitch) {
        uint32_t* out = reinterpret_cast<uint32_t*>(dst);
        if (bytes == 2)
            widenRow16(reinterpret_cast<const uint16_t*>(src), out, area.w, c);
        else
            widenRow24(src, out, area.w, c);
    }
    SDL_UnlockSurface(from);
    SDL_UnlockSurface(to);
}
