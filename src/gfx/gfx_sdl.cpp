#include "gfx/gfx_sdl.h"

#include "app/debug.h"
#include "app/platform.h"
#include "assets/winqma.h"
#include "gfx/Scaling.h"
#include "gfx/widen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

int fs = 0;
int ScalingMethod = 0;
int zoomFactor = 0;
int bpp = 16;

SDL_Surface* screen;
SDL_Surface* fscreen;
int displayDepth = 0;
int desktopWidth = 0, desktopHeight = 0;
int videoWidth = SCREEN_W, videoHeight = SCREEN_H;
int videoZoom = 1, videoLeft = 0, videoTop = 0;

uint32_t BLACK, RED, DRED, BLUE, DBLUE, GREEN, DGREEN, YELLOW, DYELLOW, PURPLE, GREY, LGREY,
    DGREY, WHITE;
SDL_Surface* black;

namespace {

SDL_Rect rect;   // scratch rectangle of fillRect, createImage and the overlay

// The scalers by zoom, and within a row by ScalingMethod 1 to 4.
struct ZoomScalers {
    int zoom;
    void (*scale[4])();
};
constexpr ZoomScalers zoomScalers[] = {
    // zoom  plain  edges    scan lines  bilinear
    { 2,    {zoom2, Scale2X, Scanline2x, Bilinear2} },
    { 3,    {zoom3, Scale3X, Scanline3x, Bilinear3} },
    { 4,    {zoom4, Scale4X, Scanline4x, Bilinear4} },
};
static_assert(std::size(zoomScalers) == MAX_ZOOM - 1);

// A double- or triple-buffered display keeps a border in each of its buffers: it is
// cleared on the first flips after the mode is set, and the scalers never touch it.
constexpr int BORDER_CLEARS = 3;
int borderClears = 0;

// The window's own surface when the display shows only 32-bit pixels and bpp is less:
// the game then draws and scales at bpp as everywhere and widens each finished frame into
// it. SDL would do the same in its flip, but its conversion costs several times as much as
// a whole frame of the game. Null when frames go to the window as they are.
SDL_Surface* window;

// The depth the display would show a w x h mode at (bpp itself when it can).
int shownDepth(int w, int h, Uint32 flags)
{
    return displayDepth ? displayDepth : SDL_VideoModeOK(w, h, bpp, flags);
}

// Opens the w x h window and returns the surface the game presents into at bpp: the
// window itself, or a surface of the game's own when the frames must be widened.
SDL_Surface* openWindow(int w, int h, Uint32 flags)
{
    window = nullptr;
    if (shownDepth(w, h, flags) == 32 && bpp != 32) {
        SDL_Surface* own = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bpp, 0, 0, 0, 0);
        SDL_Surface* shown = own ? SDL_SetVideoMode(w, h, 32, flags) : nullptr;
        if (shown && canWiden(own->format, shown->format)) {
            window = shown;
            return own;
        }
        if (own)
            SDL_FreeSurface(own);
    }
    return SDL_SetVideoMode(w, h, bpp, flags);
}

// Shows the finished frame of drawn (fscreen, or screen when frames are not scaled).
void show(SDL_Surface* drawn, const SDL_Rect& picture)
{
    if (!window) {
        SDL_Flip(drawn);
        return;
    }
    SDL_Rect whole = {0, 0, Uint16(drawn->w), Uint16(drawn->h)};
    widenFrame(drawn, window, borderClears > 0 ? whole : picture);
    SDL_Flip(window);
}

// The desktop's own size, asked before the first mode is set; 640x480 when the driver
// does not say (SDL's dummy driver, say).
void desktopSize(int* w, int* h)
{
    if (desktopWidth > 0 && desktopHeight > 0) {
        *w = desktopWidth;
        *h = desktopHeight;
        return;
    }
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    bool known = info && info->current_w > 0 && info->current_h > 0;
    *w = known ? info->current_w : 2 * SCREEN_W;
    *h = known ? info->current_h : 2 * SCREEN_H;
}

// -xd: the zoom of the largest window that fits the desktop, asked before the first mode.
int windowZoomFittingDesktop()
{
    int w, h;
    desktopSize(&w, &h);
    return windowZoomOnDesktop(w, h);
}

// Writes an undecodable picture out as it came from the archive, for diagnosis.
void dumpPicture(const unsigned char* data, int length)
{
    FILE* f = fopen("fuu.xxx", "wb");
    if (!f)
        return;
    fwrite(data, 1, size_t(length), f);
    fclose(f);
}

// The back buffer of a scaled display: a software surface with the display's format.
SDL_Surface* createBackBuffer(SDL_Surface* display)
{
    const SDL_PixelFormat* f = display->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, f->BitsPerPixel, f->Rmask,
                                f->Gmask, f->Bmask, f->Amask);
}

// No picture of the game comes near this; a header that claims more is damaged, and SDL
// would try to allocate whatever it says before reading a single pixel.
constexpr int64_t MAX_PICTURE_SIDE = 4096;

int32_t readLe32(const unsigned char* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

int32_t readLe16(const unsigned char* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8);
}

// True when the bitmap's header cannot describe a picture of ours: a side beyond the limit,
// or a pixel depth no bitmap has (SDL would make a surface of it and crash converting it).
// The small OS/2 header (12 bytes) has 16-bit sides; every other header size is read as
// Windows' 32-bit ones, as SDL reads them.
bool implausibleBitmap(const unsigned char* data, int length)
{
    if (length < 30)
        return true;    // shorter than any whole header with one pixel: SDL reads past it
    bool os2 = readLe32(data + 14) == 12;
    int64_t w = os2 ? readLe16(data + 18) : readLe32(data + 18);
    int64_t h = os2 ? readLe16(data + 20) : readLe32(data + 22);
    int depth = os2 ? readLe16(data + 24) : readLe16(data + 28);
    bool knownDepth = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    return !knownDepth || w > MAX_PICTURE_SIDE || w < -MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE ||
           h < -MAX_PICTURE_SIDE;
}

}  // namespace

SDL_Surface* gfxSetVideoMode()
{
    gfxFreeVideo();
    static bool quitRegistered = false;
    if (!quitRegistered) {
        atexit(SDL_Quit);
        quitRegistered = true;
    }

    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    int zoom = zoomFactor == ZOOM_FITS_DESKTOP ? windowZoomFittingDesktop() : zoomFactor;
    videoLeft = 0;
    videoTop = 0;
    borderClears = 0;
    if (fs == FULL_DESKTOP) {
        // The desktop's own resolution, so the monitor keeps its mode; the picture is
        // centred at the largest whole zoom that fits.
        desktopSize(&videoWidth, &videoHeight);
        videoZoom = desktopZoom(videoWidth, videoHeight);
        videoLeft = (videoWidth - videoZoom * SCREEN_W) / 2;
        videoTop = (videoHeight - videoZoom * SCREEN_H) / 2;
        borderClears = BORDER_CLEARS;
        flags |= SDL_FULLSCREEN;
    } else if (fs || ScalingMethod != 0 || zoom > 1) {
        // Full screen keeps its 640x480 mode; a window takes -x3, -x4 or what fits (-xd).
        videoZoom = fs || zoom == 0 ? 2 : zoom;
        videoWidth = videoZoom * SCREEN_W;
        videoHeight = videoZoom * SCREEN_H;
        if (fs)
            flags |= SDL_FULLSCREEN;
    } else {
        videoZoom = 1;
        videoWidth = SCREEN_W;
        videoHeight = SCREEN_H;
        return openWindow(SCREEN_W, SCREEN_H, flags);
    }
    fscreen = openWindow(videoWidth, videoHeight, flags);
    if (!fscreen)
        error("Unable to set video mode", SDL_GetError());
    SDL_Surface* back = createBackBuffer(fscreen);
    if (!back)
        error("Unable to set video mode", SDL_GetError());
    return back;
}

void gfxFreeVideo()
{
    // The back buffer of an unscaled window is the window itself, unless frames are widened.
    if (screen && (fscreen || window))
        SDL_FreeSurface(screen);
    if (fscreen && window)
        SDL_FreeSurface(fscreen);
    screen = nullptr;
    fscreen = nullptr;
    window = nullptr;
}

int desktopZoom(int w, int h)
{
    int zoom = std::min(w / SCREEN_W, h / SCREEN_H);
    return std::clamp(zoom, 1, MAX_ZOOM);
}

int windowZoomOnDesktop(int w, int h)
{
    // SDL 1.2 knows the desktop's size but not its panels: an eighth of the height and a
    // sixteenth of the width are left for them and for the window's title bar and frame.
    return desktopZoom(w - w / 16, h - h / 8);
}

void windowToScreen(int x, int y, int* screenX, int* screenY)
{
    *screenX = std::clamp((x - videoLeft) / videoZoom, 0, SCREEN_W - 1);
    *screenY = std::clamp((y - videoTop) / videoZoom, 0, SCREEN_H - 1);
}

void gfxInitColors()
{
    const SDL_PixelFormat* f = screen->format;
    BLACK = SDL_MapRGB(f, 0, 0, 0);
    RED = SDL_MapRGB(f, 255, 0, 0);
    DRED = SDL_MapRGB(f, 128, 0, 0);
    BLUE = SDL_MapRGB(f, 0, 0, 255);
    DBLUE = SDL_MapRGB(f, 0, 0, 128);
    GREEN = SDL_MapRGB(f, 0, 255, 0);
    DGREEN = SDL_MapRGB(f, 0, 128, 0);
    YELLOW = SDL_MapRGB(f, 255, 255, 0);
    DYELLOW = SDL_MapRGB(f, 128, 128, 0);
    PURPLE = SDL_MapRGB(f, 255, 0, 255);
    GREY = SDL_MapRGB(f, 128, 128, 128);
    LGREY = SDL_MapRGB(f, 192, 192, 192);
    DGREY = SDL_MapRGB(f, 96, 96, 96);
    WHITE = SDL_MapRGB(f, 255, 255, 255);
}

void gfxPrepareBlackScreen()
{
    black = createImage(SCREEN_W, SCREEN_H, 0);
    if (!black)
        error("Unable to create surface", SDL_GetError());
    SDL_SetAlpha(black, SDL_SRCALPHA, 128);
}

void gfxFreeBlackScreen()
{
    if (black)
        SDL_FreeSurface(black);
    black = nullptr;
}

SDL_Surface* loadGFX(const char* name, int keyed, int r, int g, int b)
{
    int length = 0;
    unsigned char* member = loadQMAFile(ARCHIVE_GFX, name, "bmp", &length);
    if (!member)
        error("Error loading gfx file", name);
    SDL_RWops* stream = implausibleBitmap(member, length) ? nullptr : SDL_RWFromMem(member, length);
    SDL_Surface* decoded = stream ? SDL_LoadBMP_RW(stream, 0) : nullptr;
    if (stream)
        platformCloseStream(stream);
    if (!decoded) {
        dumpPicture(member, length);
        free(member);
        error("Unable to load bitmap", name);
    }
    free(member);

    SDL_Surface* converted;
    if (keyed) {
        setColorKey(decoded, r, g, b);
        converted = SDL_ConvertSurface(decoded, screen->format, SDL_SRCCOLORKEY);
    } else {
        platformSetColorKey(decoded, 0, 0);
        converted = SDL_ConvertSurface(decoded, screen->format, 0);
    }
    SDL_FreeSurface(decoded);
    if (!converted)
        error("Unable to convert bitmap", name);
    return converted;
}

void setColorKey(SDL_Surface* surface, int r, int g, int b)
{
    SDL_Palette* palette = surface->format->palette;
    if (palette && palette->ncolors > 0) {
        Uint32 key = 0;
        for (int k = 0; k < palette->ncolors; k++) {
            const SDL_Color& c = palette->colors[k];
            if (c.r == r && c.g == g && c.b == b) {
                key = Uint32(k);
                break;
            }
        }
        platformSetColorKey(surface, SDL_SRCCOLORKEY, key);
        return;
    }
    Uint32 key = SDL_MapRGB(surface->format, Uint8(r), Uint8(g), Uint8(b));
    if (surface->format->BytesPerPixel != 2) {
        platformSetColorKey(surface, SDL_SRCCOLORKEY, key);
        return;
    }
    // A 16-bit surface without a single key pixel is blitted opaque, which is faster.
    bool found = false;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h && !found; y++) {
        const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(surface->pixels)
                                                            + y * surface->pitch);
        for (int x = 0; x < surface->w; x++) {
            if (row[x] == key) {
                found = true;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    platformSetColorKey(surface, found ? SDL_SRCCOLORKEY : 0, found ? key : 0);
}

void setColorKey(SDL_Surface* surface)
{
    setColorKey(surface, 255, 0, 255);
}

void prepareKeyedFrame(SDL_Surface* surface)
{
    platformUseRunLengthKey(surface);
}

SDL_Surface* createImage(int w, int h, int keyed)
{
    const SDL_PixelFormat* f = screen->format;
    Uint32 flags = SDL_HWSURFACE | (keyed ? SDL_SRCCOLORKEY : 0);
    SDL_Surface* image = SDL_CreateRGBSurface(flags, w, h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                              f->Bmask, f->Amask);
    if (!image)
        return nullptr;
    rect.x = 0;
    rect.y = 0;
    rect.w = Uint16(w);
    rect.h = Uint16(h);
    SDL_FillRect(image, &rect, BLACK);
    return image;
}

void fillRect(SDL_Surface* dst, int x, int y, int w, int h, uint32_t colour)
{
    rect.x = Sint16(x);
    rect.y = Sint16(y);
    rect.w = Uint16(w);
    rect.h = Uint16(h);
    SDL_FillRect(dst, &rect, colour);
}

void blitImage(SDL_Surface* src, int x, int y, SDL_Surface* dst)
{
    SDL_Rect from = {0, 0, Uint16(src->w), Uint16(src->h)};
    SDL_Rect to = {Sint16(x), Sint16(y), 0, 0};
    SDL_BlitSurface(src, &from, dst, &to);
}

void blitSurface(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect)
{
    SDL_BlitSurface(src, srcRect, dst, dstRect);
}

void freeSurface(SDL_Surface* surface)
{
    SDL_FreeSurface(surface);
}

void darken()
{
    blitImage(black, 0, 0, screen);
}

void flipScreen()
{
    if (!fscreen) {
        show(screen, {0, 0, SCREEN_W, SCREEN_H});
        return;
    }
    if (borderClears > 0)
        SDL_FillRect(fscreen, nullptr, SDL_MapRGB(fscreen->format, 0, 0, 0));
    if (videoZoom == 1) {
        // A desktop too small for 2x: the picture as it is, centred.
        SDL_Rect at = {Sint16(videoLeft), Sint16(videoTop), 0, 0};
        SDL_BlitSurface(screen, nullptr, fscreen, &at);
    } else {
        // Method 0 (a zoom switch alone) and any unknown value zoom plainly.
        int method = ScalingMethod >= 1 && ScalingMethod <= 4 ? ScalingMethod : 1;
        zoomScalers[videoZoom - 2].scale[method - 1]();
    }
    show(fscreen, {Sint16(videoLeft), Sint16(videoTop), Uint16(videoZoom * SCREEN_W),
                   Uint16(videoZoom * SCREEN_H)});
    if (borderClears > 0)
        borderClears--;
}
