// The desktop platform on sdl12-compat, where SDL2 shows the SDL 1.2 screen: a full
// screen smaller than the display is shown at a whole zoom, centred.
#include "app/platform.h"
#include "gfx/gfx_sdl.h"
#include "support/harness.h"

#include <algorithm>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

struct Rect2 {
    int x, y, w, h;   // SDL2's SDL_Rect
};

// 640x480 full screen on the dummy display sdl12-compat makes (1024x768): the picture
// SDL2's renderer presents must be a whole zoom of it and sit in the middle.
TEST(FullScreen, SmallerThanTheDisplayIsAWholeZoomCentred)
{
    if (SDL_Linked_Version()->patch < 50)
        GTEST_SKIP() << "classic SDL 1.2: a full screen takes its own mode and is never scaled";
    useDummyDrivers();
    platformBeforeSDL();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    fs = 1;
    ScalingMethod = 1;
    bpp = 16;
    screen = gfxSetVideoMode();
    ASSERT_NE(screen, nullptr);
    platformStart();

    auto getWindow = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_TRUE(getWindow && sdl2);
    auto getRenderer = reinterpret_cast<void* (*)(void*)>(dlsym(sdl2, "SDL_GetRenderer"));
    auto getOutputSize = reinterpret_cast<int (*)(void*, int*, int*)>(dlsym(sdl2, "SDL_GetRendererOutputSize"));
    auto getViewport = reinterpret_cast<void (*)(void*, Rect2*)>(dlsym(sdl2, "SDL_RenderGetViewport"));
    auto getScale = reinterpret_cast<void (*)(void*, float*, float*)>(dlsym(sdl2, "SDL_RenderGetScale"));
    ASSERT_TRUE(getRenderer && getOutputSize && getViewport && getScale);
    void* renderer = getRenderer(getWindow());
    ASSERT_NE(renderer, nullptr);
    int outputW = 0, outputH = 0;
    getOutputSize(renderer, &outputW, &outputH);
    Rect2 viewport = {};
    float scaleX = 0, scaleY = 0;
    getViewport(renderer, &viewport);
    getScale(renderer, &scaleX, &scaleY);
    dlclose(sdl2);

    ASSERT_GT(outputW, 640) << "the dummy display is larger than the full screen";
    const int zoom = std::min(outputW / 640, outputH / 480);
    EXPECT_EQ(scaleX, float(zoom));
    EXPECT_EQ(scaleY, float(zoom));
    EXPECT_EQ(viewport.w, 640);
    EXPECT_EQ(viewport.h, 480);
    EXPECT_EQ(viewport.x * zoom, (outputW - 640 * zoom) / 2) << "centred across";
    EXPECT_EQ(viewport.y * zoom, (outputH - 480 * zoom) / 2) << "centred down";
    closeHeadlessVideo();
    fs = 0;
    ScalingMethod = 0;
}

}  // namespace
