#include "gfx/widen.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

struct Masks { uint32_t r, g, b; };

SDL_Surface* surfaceOf(int w, int h, int depth, Masks m)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, m.r, m.g, m.b, 0);
}

Uint32 pixelAt(SDL_Surface* s, int x, int y)
{
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 2: return *reinterpret_cast<const Uint16*>(p);
    case 3: return SDL_BYTEORDER == SDL_LIL_ENDIAN ? Uint32(p[0] | p[1] << 8 | p[2] << 16)
                                                    : Uint32(p[0] << 16 | p[1] << 8 | p[2]);
    default: return *reinterpret_cast<const Uint32*>(p);
    }
}

void setPixel(SDL_Surface* s, int x, int y, Uint32 v)
{
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    if (s->format->BytesPerPixel == 2) {
        *reinterpret_cast<Uint16*>(p) = Uint16(v);
        return;
    }
    for (int k = 0; k < 3; k++)   // 3 bytes in the machine's order
        p[k] = Uint8(SDL_BYTEORDER == SDL_LIL_ENDIAN ? v >> (8 * k) : v >> (16 - 8 * k));
}

constexpr Masks RGB565 = {0xF800, 0x07E0, 0x001F}, RGB555 = {0x7C00, 0x03E0, 0x001F},
                BGR565 = {0x001F, 0x07E0, 0xF800}, RGB888 = {0xFF0000, 0x00FF00, 0x0000FF},
                BGR888 = {0x0000FF, 0x00FF00, 0xFF0000};

// The display's channel bits that carry the source's: the top 8 - loss bits of each. Below
// them classic SDL's blit leaves zeros and SDL2's (under sdl12-compat) repeats the top bits,
// a difference of at most 7 in 255 that no eye sees.
Uint32 significantBits(const SDL_PixelFormat* source, const SDL_PixelFormat* display)
{
    auto keep = [](Uint32 mask, int shift, int loss) { return mask & ~(((1u << loss) - 1) << shift); };
    return keep(display->Rmask, display->Rshift, source->Rloss) |
           keep(display->Gmask, display->Gshift, source->Gloss) |
           keep(display->Bmask, display->Bshift, source->Bloss);
}

}  // namespace

// Every 16-bit value (a sample of 3-byte ones) comes out of widenFrame as SDL's own blit
// converts it, in the bits the source has, for the displays' two byte orders.
TEST(Widen, MatchesSdlsConversion)
{
    struct Case { const char* what; int depth; Masks source, display; };
    const Case cases[] = {
        {"5-6-5 to RGB",        16, RGB565, RGB888},
        {"5-6-5 to BGR",        16, RGB565, BGR888},
        {"5-5-5 to RGB",        16, RGB555, RGB888},
        {"BGR 5-6-5 to RGB",    16, BGR565, RGB888},
        {"3 bytes to RGB",      24, RGB888, RGB888},
        {"3 bytes BGR to RGB",  24, BGR888, RGB888},
        {"3 bytes to BGR",      24, RGB888, BGR888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* src = surfaceOf(256, 256, c.depth, c.source);
        SDL_Surface* want = surfaceOf(256, 256, 32, c.display);
        SDL_Surface* got = surfaceOf(256, 256, 32, c.display);
        uint32_t seed = 7;
        for (int y = 0; y < 256; y++) {
            for (int x = 0; x < 256; x++) {
                seed = seed * 1664525u + 1013904223u;
                setPixel(src, x, y, c.depth == 16 ? Uint32(y * 256 + x) : seed >> 8);
            }
        }
        ASSERT_EQ(canWiden(src->format, got->format), 1);
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, want, nullptr), 0);
        widenFrame(src, got, {0, 0, 256, 256});
        const Uint32 colour = significantBits(src->format, got->format);
        int wrong = 0;
        for (int y = 0; y < 256; y++) {
            for (int x = 0; x < 256; x++)
                wrong += (pixelAt(got, x, y) & colour) != (pixelAt(want, x, y) & colour);
        }
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(src);
        SDL_FreeSurface(want);
        SDL_FreeSurface(got);
    }
}

// Only the area is written, whatever its width: whole blocks of pixels and a tail.
TEST(Widen, WritesTheAreaOnly)
{
    SDL_Surface* src = surfaceOf(64, 8, 16, RGB565);
    SDL_Surface* dst = surfaceOf(64, 8, 32, RGB888);
    SDL_FillRect(src, nullptr, 0xFFFF);
    const Uint32 untouched = 0x123456;
    const SDL_Rect areas[] = {{3, 2, 21, 4}, {0, 0, 64, 1}, {40, 7, 16, 1}, {5, 5, 1, 1}};
    for (const SDL_Rect& a : areas) {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " " << a.w << "x" << a.h);
        SDL_FillRect(dst, nullptr, untouched);
        widenFrame(src, dst, a);
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 64; x++) {
                bool inside = x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h;
                ASSERT_EQ(pixelAt(dst, x, y), inside ? 0xF8FCF8u : untouched) << x << "," << y;
            }
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

TEST(Widen, TakesOnlyWhatItCanCopy)
{
    struct Case { const char* what; int fromDepth; Masks from; uint32_t fromAlpha; int toDepth; Masks to; uint32_t toAlpha; int can; };
    const Case cases[] = {
        {"5-6-5 to 32 bits",           16, RGB565, 0,      32, RGB888, 0,          1},
        {"3 bytes to 32 bits",         24, RGB888, 0,      32, RGB888, 0,          1},
        {"32 bits already",            32, RGB888, 0,      32, RGB888, 0,          0},
        {"to 16 bits",                 16, RGB565, 0,      16, RGB565, 0,          0},
        {"to a display with alpha",    16, RGB565, 0,      32, RGB888, 0xFF000000, 0},
        {"from pixels with alpha",     16, {0x0F00, 0x00F0, 0x000F}, 0xF000, 32, RGB888, 0, 0},
        {"to 10-bit channels",         16, RGB565, 0,      32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0, 0},
    };
    for (const Case& c : cases) {
        SDL_Surface* from = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, c.fromDepth, c.from.r, c.from.g, c.from.b, c.fromAlpha);
        SDL_Surface* to = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, c.toDepth, c.to.r, c.to.g, c.to.b, c.toAlpha);
        // sdl12-compat makes no 32-bit surface of 10-bit channels: it gives one of 8-bit
        // channels instead, which is no such display.
        if (to->format->Rmask != c.to.r)
            std::printf("%s: SDL makes no such surface\n", c.what);
        else
            EXPECT_EQ(canWiden(from->format, to->format), c.can) << c.what;
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
    }
}
