// The simulated colour visions the fruit checks and the contact sheet share: every full-
// severity simulation keeps greys grey (each matrix row sums to one, so a mistyped
// coefficient shows), folds the hues each kind of player confuses, and keeps the ones
// it does not.
#include "content/pictures/vision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

int distance(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

TEST(Vision, GreysStayGreyInEverySimulation)
{
    for (int v = 0; v < VISION_COUNT; v++)
        for (int g : {0, 18, 64, 128, 200, 255}) {
            SCOPED_TRACE(std::string(visionName(v)) + " grey " + std::to_string(g));
            Rgb grey = {uint8_t(g), uint8_t(g), uint8_t(g)};
            EXPECT_LE(distance(simulateVision(grey, v), grey), 3);
        }
    const Rgb odd = {201, 73, 140};
    EXPECT_EQ(simulateVision(odd, VISION_NORMAL), odd);
}

// Red against green is the confusion of protanopes and deuteranopes, not of tritanopes;
// blue against green is the tritanope's. Pairs chosen with distinct channels, so a
// swapped row or matrix moves the wrong pair.
TEST(Vision, FoldsTheHuesEachPlayerConfuses)
{
    const Rgb red = {200, 60, 40}, green = {70, 120, 40}, blue = {40, 110, 200}, teal = {0, 130, 100};
    auto apart = [](Rgb a, Rgb b, int v) { return distance(simulateVision(a, v), simulateVision(b, v)); };
    for (int v : {VISION_PROTAN, VISION_DEUTAN}) {
        SCOPED_TRACE(visionName(v));
        EXPECT_LT(apart(red, green, v) * 3, distance(red, green)) << "red and green stay apart";
        EXPECT_GT(apart(blue, teal, v) * 2, distance(blue, teal));
    }
    EXPECT_GT(apart(red, green, VISION_TRITAN) * 3, distance(red, green) * 2);
    EXPECT_LT(apart(blue, teal, VISION_TRITAN) * 2, distance(blue, teal)) << "blue and teal stay apart";
    // Protanopes also lose the brightness of red, deuteranopes keep most of it.
    EXPECT_LT(lightnessOf(simulateVision(red, VISION_PROTAN)) + 5, lightnessOf(simulateVision(red, VISION_DEUTAN)));
}

TEST(Vision, LightnessRunsFromBlackToWhite)
{
    EXPECT_NEAR(lightnessOf({0, 0, 0}), 0, 0.01);
    EXPECT_NEAR(lightnessOf({255, 255, 255}), 100, 0.01);
    EXPECT_NEAR(lightnessOf({119, 119, 119}), 50, 0.5);   // mid grey in L*
    EXPECT_NEAR(luminanceOf({255, 255, 255}), 1, 1e-9);
    EXPECT_GT(luminanceOf({0, 255, 0}), luminanceOf({255, 0, 0}) * 3);
}
