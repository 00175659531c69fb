#include "app/screens.h"
#include "game/gameloop.h"
#include "game/savegame.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "menu/menu.h"
#include "support/player.h"
#include "support/program.h"

#include "content/writers/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The README's two screenshots, made by the game itself: the title menu and a stage in
// play, run headless through Scale2X at 640x480 on the virtual clock, so every run
// draws the same pixels. They are written to the build's docs/ folder, and the copies
// committed in docs/ must show exactly the same pixels; scripts/screenshots.sh
// refreshes the committed copies when the look changes.
namespace {

// A channel of a pixel on 8 bits: its own bits at the top, repeated below them. SDL_GetRGB
// does the same on either SDL, but rounds a few 6-bit values apart (53 is 215 on classic
// SDL, 214 on sdl12-compat): the pictures are compared as the game drew them, so both SDLs
// make the same file. Channels of 5 to 8 bits (loss 0 to 3).
Uint8 channel(Uint32 v, Uint32 mask, int shift, int loss)
{
    const Uint32 bits = (v & mask) >> shift;
    return Uint8(bits << loss | bits >> (8 - 2 * loss));
}

// The scaled display as a canvas, opaque.
Canvas grab(SDL_Surface* s)
{
    Canvas c = makeCanvas(s->w, s->h, Rgb{0, 0, 0});
    SDL_LockSurface(s);
    const int bytes = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            Uint32 v = 0;
            memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * bytes, bytes);
            const SDL_PixelFormat* f = s->format;
            plot(c, x, y, Rgb{channel(v, f->Rmask, f->Rshift, f->Rloss), channel(v, f->Gmask, f->Gshift, f->Gloss),
                              channel(v, f->Bmask, f->Bshift, f->Bloss)});
        }
    SDL_UnlockSurface(s);
    return c;
}

// The title's list at CONTINUE, with the credits line running and no item blinked out;
// then the saved stage: a few steps of the cursor and a pick whose morph is under way.
constexpr int SHOWN_STAGE = 41;   // a morning stage with every kind of fruit on the board
struct Shots {
    Canvas title, game;
};

Shots takeShots()
{
    Shots shots;
    ScratchFolder dir("screenshots_test");
    saveGame(SHOWN_STAGE - 1);
    long pickedAt = -1;
    Script s;
    s.toTitle()
        .key("menu", SDLK_RETURN, 12)   // a saved game: the list opens at CONTINUE
        .then("the credits on the strip", [] {
            // The frame on screen was drawn a tick earlier, in the shown half of the blink.
            return on("menu") && workflow == MENU_CONTINUE && menuTicks >= 960 && (menuTicks & 63) == 16;
        }, [&] { shots.title = grab(fscreen); })
        .key("menu", SDLK_RETURN)
        .key("play", SDLK_RIGHT, 420)
        .key("play", SDLK_RIGHT, 8)
        .key("play", SDLK_DOWN, 8)
        .key("play", SDLK_DOWN, 8)
        .key("play", SDLK_DOWN, 8)
        .at("play", [&] {
            typeKey(SDLK_LCTRL);
            pickedAt = playerPolls();
        }, 8)
        .then("the pick under way", [&] { return on("play") && playerPolls() - pickedAt >= 70; },
              [&] { shots.game = grab(fscreen); })
        .then("the window closed", [] { return false; }, nullptr, [] { pushQuit(); });
    s.limit = 20000;
    runProgram(s, {"-s2x"});
    return shots;
}

std::string builtPath(const char* name)
{
    return std::string(ZESTREL_BUILD_DIR) + "/docs/" + name;
}

std::string committedPath(const char* name)
{
    return std::string(ZESTREL_SOURCE_DIR) + "/docs/" + name;
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t be32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

int paeth(int a, int b, int c)
{
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The pixels of an 8-bit RGB or RGBA PNG without interlace, whatever row filters an
// optimiser chose; false for anything else.
bool decodePng(const Bytes& file, Canvas& out)
{
    if (file.size() < 8 || memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    Bytes packed;
    int w = 0, h = 0, channels = 0;
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t len = be32(file, at);
        if (at + 12 + len > file.size())
            return false;
        std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const uint8_t* data = &file[at + 8];
        if (type == "IHDR") {
            w = int(be32(file, at + 8));
            h = int(be32(file, at + 12));
            channels = data[9] == 6 ? 4 : data[9] == 2 ? 3 : 0;
            if (data[8] != 8 || data[12] != 0 || !channels || w <= 0 || h <= 0 || w > 4096 || h > 4096)
                return false;
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data, data + len);
        }
        at += 12 + len;
    }
    const size_t stride = size_t(w) * channels;
    Bytes raw((stride + 1) * h);
    uLongf size = raw.size();
    if (!channels || uncompress(raw.data(), &size, packed.data(), packed.size()) != Z_OK || size != raw.size())
        return false;
    Bytes prev(stride, 0), row(stride);
    out = makeCanvas(w, h, Rgb{0, 0, 0});
    for (int y = 0; y < h; y++) {
        const uint8_t* in = &raw[y * (stride + 1)];
        for (size_t i = 0; i < stride; i++) {
            int a = i >= size_t(channels) ? row[i - channels] : 0, b = prev[i];
            int c = i >= size_t(channels) ? prev[i - channels] : 0;
            int pred = in[0] == 0 ? 0 : in[0] == 1 ? a : in[0] == 2 ? b : in[0] == 3 ? (a + b) / 2 : paeth(a, b, c);
            if (in[0] > 4)
                return false;
            row[i] = uint8_t(in[1 + i] + pred);
        }
        for (int x = 0; x < w; x++)
            plot(out, x, y, Rgb{row[x * channels], row[x * channels + 1], row[x * channels + 2]});
        prev = row;
    }
    return true;
}

// Pixels that differ between two canvases of the same size; -1 when the sizes differ.
long differing(const Canvas& a, const Canvas& b)
{
    if (a.w != b.w || a.h != b.h)
        return -1;
    long n = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) {
            Rgb p = pixelAt(a, x, y), q = pixelAt(b, x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

TEST(Screenshots, TheCommittedOnesAreWhatTheGameDrawsNow)
{
    Shots shots = takeShots();
    ASSERT_EQ(shots.title.w, 640) << "the title menu was never reached";
    ASSERT_EQ(shots.game.w, 640) << "the stage was never reached";
    std::filesystem::create_directories(builtPath(""));
    const struct {
        const char* name;
        const Canvas& shot;
    } files[] = {
        {"title-menu.png", shots.title},
        {"game-screen.png", shots.game},
    };
    for (const auto& f : files)
        ASSERT_EQ(writeBytes(builtPath(f.name), encodePng(f.shot)), 0) << builtPath(f.name);
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        Canvas committed;
        ASSERT_TRUE(decodePng(readFile(committedPath(f.name)), committed))
            << committedPath(f.name) << " is missing or unreadable; run scripts/screenshots.sh";
        EXPECT_EQ(differing(committed, f.shot), 0)
            << committedPath(f.name) << " is stale; run scripts/screenshots.sh";
    }
}

}  // namespace
