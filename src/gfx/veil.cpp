#include "gfx/veil.h"

#include "gfx/gfx_sdl.h"

#include <algorithm>
#include <cstring>

namespace {

// The layers show through in their own hues, dimmed until cream text and the big font's
// orange stand out 4.5:1 even over a white cloud; the veil thins out over VEIL_EDGE
// pixels in an ordered dither, like the game screen's HUD band, instead of a hard box.
constexpr int VEIL_KEEP = 40;                            // of 256: how much of the layers shows in the core
constexpr Uint8 VEIL_R = 22, VEIL_G = 18, VEIL_B = 38;   // the game's ink, a deep night blue
constexpr int bayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

constexpr int EDGE_STEPS = VEIL_EDGE + 1;   // whole pixels out from the core: 0 (the core) to VEIL_EDGE
constexpr int SKIP = -1;                    // a mask entry of a pixel the veil leaves alone

// How much of a pixel is kept (of 256) at step out from the core.
constexpr int keepAt(int out)
{
    return VEIL_KEEP + out * (256 - VEIL_KEEP) / (VEIL_EDGE + 2);
}

// The veil's shape never changes, only where it lies: which pixels it dims and how much
// depend on the distance out from the core box (dx, dy, each 0 to VEIL_EDGE) and on the
// pixel's place in the 4x4 dither. Worked out once, here, instead of a square root per
// pixel per frame. The distance rounds to the nearest whole pixel, for the rounded
// corners: n is the smallest with dx² + dy² < (n + ½)², which no sum of squares ties.
struct VeilMask {
    signed char step[EDGE_STEPS][EDGE_STEPS][4][4];   // [dy][dx][y & 3][x & 3]: steps out, or SKIP
};

constexpr VeilMask makeMask()
{
    VeilMask m{};
    for (int dy = 0; dy < EDGE_STEPS; dy++)
        for (int dx = 0; dx < EDGE_STEPS; dx++) {
            int out = 0;
            while (4 * (dx * dx + dy * dy) >= (2 * out + 1) * (2 * out + 1))
                out++;
            for (int by = 0; by < 4; by++)
                for (int bx = 0; bx < 4; bx++) {
                    // Further out, fewer pixels are dimmed and those less.
                    bool dimmed = out <= VEIL_EDGE && (out == 0 || bayer4[by][bx] >= out * 16 / (VEIL_EDGE + 1));
                    m.step[dy][dx][by][bx] = static_cast<signed char>(dimmed ? out : SKIP);
                }
        }
    return m;
}

constexpr VeilMask mask = makeMask();
static_assert(keepAt(VEIL_EDGE) < 256);

// The blend of one channel toward the veil's colour, for each raw value the channel can
// hold in the surface's format and each step out: three lookups and two ORs per pixel in
// place of SDL_GetRGB and SDL_MapRGB. Built from those two, so the pixels are the same;
// rebuilt only when a surface of another format comes along.
constexpr int CHANNEL_VALUES = 256;
struct ChannelTables {
    Uint32 masks[4];   // the format they were built for: red, green, blue, alpha
    Uint8 shifts[3];
    Uint8 bytes;
    bool built;
    Uint32 blended[EDGE_STEPS][3][CHANNEL_VALUES];   // the channel's bits in place, alpha on red
};
ChannelTables tables;

bool tablesFit(const SDL_PixelFormat* f)
{
    return tables.built && tables.bytes == f->BytesPerPixel && tables.masks[0] == f->Rmask &&
           tables.masks[1] == f->Gmask && tables.masks[2] == f->Bmask && tables.masks[3] == f->Amask &&
           tables.shifts[0] == f->Rshift && tables.shifts[1] == f->Gshift && tables.shifts[2] == f->Bshift;
}

// False for a format the tables cannot hold: a palette, or a channel wider than 8 bits.
bool buildTables(SDL_PixelFormat* f)
{
    if (tablesFit(f))
        return true;
    tables.built = false;
    const Uint32 masks[3] = {f->Rmask, f->Gmask, f->Bmask};
    const Uint8 shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
    const Uint8 ink[3] = {VEIL_R, VEIL_G, VEIL_B};
    if (f->palette)
        return false;
    for (int c = 0; c < 3; c++)
        if (masks[c] == 0 || (masks[c] >> shifts[c]) >= Uint32(CHANNEL_VALUES))
            return false;
    for (int out = 0; out < EDGE_STEPS; out++) {
        const int keep = keepAt(out);
        for (int c = 0; c < 3; c++)
            for (Uint32 raw = 0; raw <= masks[c] >> shifts[c]; raw++) {
                Uint8 rgb[3];
                SDL_GetRGB(raw << shifts[c], f, &rgb[0], &rgb[1], &rgb[2]);
                Uint8 mixed[3] = {0, 0, 0};
                mixed[c] = Uint8((rgb[c] * keep + ink[c] * (256 - keep)) >> 8);
                Uint32 bits = SDL_MapRGB(f, mixed[0], mixed[1], mixed[2]);
                tables.blended[out][c][raw] = c == 0 ? bits : bits & masks[c];   // alpha, if any, once
            }
    }
    memcpy(tables.masks, masks, sizeof masks);
    tables.masks[3] = f->Amask;
    memcpy(tables.shifts, shifts, sizeof shifts);
    tables.bytes = f->BytesPerPixel;
    tables.built = true;
    return true;
}

// Walks the veil over dst, calling dim(pixel, steps out) for every pixel its mask dims.
// A template, so each way of dimming is inlined into the walk.
template <typename Dim>
void walkVeil(SDL_Surface* dst, int x0, int y0, int x1, int y1, Dim dim)
{
    const int bytes = dst->format->BytesPerPixel;
    const int left = std::max(x0 - VEIL_EDGE, 0), right = std::min(x1 + VEIL_EDGE, dst->w - 1);
    for (int py = std::max(y0 - VEIL_EDGE, 0); py <= std::min(y1 + VEIL_EDGE, dst->h - 1); py++) {
        Uint8* row = static_cast<Uint8*>(dst->pixels) + py * dst->pitch;
        const auto& steps = mask.step[std::max({y0 - py, py - y1, 0})];
        for (int px = left; px <= right; px++) {
            const int out = steps[std::max({x0 - px, px - x1, 0})][py & 3][px & 3];
            if (out != SKIP)
                dim(row + px * bytes, out);
        }
    }
}

// Through the tables, for pixels of BYTES bytes; the channel masks and shifts are read
// once, not per pixel.
template <int BYTES>
void veilFast(SDL_Surface* dst, int x0, int y0, int x1, int y1)
{
    const SDL_PixelFormat* f = dst->format;
    const Uint32 rm = f->Rmask, gm = f->Gmask, bm = f->Bmask;
    const int rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
    walkVeil(dst, x0, y0, x1, y1, [=](Uint8* p, int out) {
        const auto& t = tables.blended[out];
        Uint32 v = 0;
        memcpy(&v, p, BYTES);
        v = t[0][(v & rm) >> rs] | t[1][(v & gm) >> gs] | t[2][(v & bm) >> bs];
        memcpy(p, &v, BYTES);
    });
}

// Through SDL's colour conversion, for a format the tables cannot hold.
void veilSlow(SDL_Surface* dst, int x0, int y0, int x1, int y1)
{
    SDL_PixelFormat* f = dst->format;
    walkVeil(dst, x0, y0, x1, y1, [f](Uint8* p, int out) {
        const int keep = keepAt(out);
        Uint32 v = 0;
        memcpy(&v, p, f->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(v, f, &r, &g, &b);
        r = Uint8((r * keep + VEIL_R * (256 - keep)) >> 8);
        g = Uint8((g * keep + VEIL_G * (256 - keep)) >> 8);
        b = Uint8((b * keep + VEIL_B * (256 - keep)) >> 8);
        v = SDL_MapRGB(f, r, g, b);
        memcpy(p, &v, f->BytesPerPixel);
    });
}

}  // namespace

void drawVeil(SDL_Surface* dst, int x, int y, int w, int h)
{
    if (!dst || w <= 0 || h <= 0)
        return;
    const int x0 = x - VEIL_MARGIN, y0 = y - VEIL_MARGIN;
    const int x1 = std::min(x + w + VEIL_MARGIN, dst->w) - 1, y1 = std::min(y + h + VEIL_MARGIN, dst->h) - 1;
    if (SDL_MUSTLOCK(dst))
        SDL_LockSurface(dst);
    const bool fast = buildTables(dst->format);
    switch (fast ? dst->format->BytesPerPixel : 0) {
    case 2: veilFast<2>(dst, x0, y0, x1, y1); break;
    case 3: veilFast<3>(dst, x0, y0, x1, y1); break;
    case 4: veilFast<4>(dst, x0, y0, x1, y1); break;
    default: veilSlow(dst, x0, y0, x1, y1); break;
    }
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
}

namespace {

// The wood of the HUD's panels: the rim, the rail, its lit side.
struct Wood {
    Uint8 r, g, b;
};
constexpr Wood WOOD_DARK = {50, 28, 22}, WOOD_MID = {92, 54, 34}, WOOD_LIT = {140, 90, 50};

Uint32 woodColour(const SDL_Surface* dst, Wood w)
{
    return SDL_MapRGB(dst->format, w.r, w.g, w.b);
}

// The shadow the top and left rails cast into the panel: what the veil shows there,
// darkened again to `keep` of 256 (clipped to dst).
void shadeStrip(SDL_Surface* dst, int x, int y, int w, int h, int keep)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, dst->w), y1 = std::min(y + h, dst->h);
    SDL_PixelFormat* f = dst->format;
    if (SDL_MUSTLOCK(dst))
        SDL_LockSurface(dst);
    for (int py = y0; py < y1; py++)
        for (int px = x0; px < x1; px++) {
            Uint8* p = static_cast<Uint8*>(dst->pixels) + py * dst->pitch + px * f->BytesPerPixel;
            Uint32 v = 0;
            memcpy(&v, p, f->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(v, f, &r, &g, &b);
            v = SDL_MapRGB(f, Uint8(r * keep >> 8), Uint8(g * keep >> 8), Uint8(b * keep >> 8));
            memcpy(p, &v, f->BytesPerPixel);
        }
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
}

}  // namespace

void drawFramedVeil(SDL_Surface* dst, int x, int y, int w, int h)
{
    if (!dst || w <= 0 || h <= 0)
        return;
    drawVeil(dst, x, y, w, h);
    const int out = VEIL_MARGIN + PANEL_FRAME;
    const int fx = x - out, fy = y - out, fw = w + 2 * out, fh = h + 2 * out;
    const Uint32 dark = woodColour(dst, WOOD_DARK), mid = woodColour(dst, WOOD_MID), lit = woodColour(dst, WOOD_LIT);
    // The rail, then its lit top and left, then the dark rim outside (corners cut off,
    // so the frame is rounded) and inside.
    fillRect(dst, fx + 1, fy + 1, fw - 2, PANEL_FRAME - 1, mid);
    fillRect(dst, fx + 1, fy + fh - PANEL_FRAME, fw - 2, PANEL_FRAME - 1, mid);
    fillRect(dst, fx + 1, fy + 1, PANEL_FRAME - 1, fh - 2, mid);
    fillRect(dst, fx + fw - PANEL_FRAME, fy + 1, PANEL_FRAME - 1, fh - 2, mid);
    fillRect(dst, fx + 1, fy + 1, fw - 2, 1, lit);
    fillRect(dst, fx + 1, fy + 1, 1, fh - 2, lit);
    fillRect(dst, fx + 1, fy, fw - 2, 1, dark);
    fillRect(dst, fx + 1, fy + fh - 1, fw - 2, 1, dark);
    fillRect(dst, fx, fy + 1, 1, fh - 2, dark);
    fillRect(dst, fx + fw - 1, fy + 1, 1, fh - 2, dark);
    fillRect(dst, fx + PANEL_FRAME - 1, fy + PANEL_FRAME - 1, fw - 2 * PANEL_FRAME + 2, 1, dark);
    fillRect(dst, fx + PANEL_FRAME - 1, fy + fh - PANEL_FRAME, fw - 2 * PANEL_FRAME + 2, 1, dark);
    fillRect(dst, fx + PANEL_FRAME - 1, fy + PANEL_FRAME - 1, 1, fh - 2 * PANEL_FRAME + 2, dark);
    fillRect(dst, fx + fw - PANEL_FRAME, fy + PANEL_FRAME - 1, 1, fh - 2 * PANEL_FRAME + 2, dark);
    // A soft shadow under the top and left rails, as the light comes from the top left.
    const int ix = fx + PANEL_FRAME, iy = fy + PANEL_FRAME, iw = fw - 2 * PANEL_FRAME, ih = fh - 2 * PANEL_FRAME;
    shadeStrip(dst, ix, iy, iw, 1, 150);
    shadeStrip(dst, ix, iy + 1, iw, 1, 200);
    shadeStrip(dst, ix, iy + 2, 1, ih - 2, 150);
    shadeStrip(dst, ix + 1, iy + 2, 1, ih - 2, 200);
    // Grain along the long rails: short dark strokes at fixed places.
    for (int gx = fx + 9; gx + 6 < fx + fw - PANEL_FRAME; gx += 23) {
        fillRect(dst, gx, fy + 1, 5, 1, mid);
        fillRect(dst, gx + 11, fy + fh - 2, 4, 1, dark);
    }
}
