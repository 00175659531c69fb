#include "app/random.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The game's random numbers are the desktop C library's, drawn the same on every
// platform: the sequence of each seed as glibc's rand() gives it.
namespace {

TEST(GameRandom, DrawsWhatTheDesktopsRandDraws)
{
    for (unsigned seed : { 0u, 1u, 5u, 11u, 12345u, 0x7fffffffu, 0xfffffffeu, 4000000000u }) {
        srand(seed);
        gameSeed(seed);
        for (int k = 0; k < 2000; k++)
            ASSERT_EQ(gameRand(), rand()) << "seed " << seed << ", draw " << k;
    }
}

TEST(GameRandom, StartsAsSeedOneAndRestartsOnEachSeed)
{
    gameSeed(1);
    int first = gameRand(), second = gameRand();
    gameSeed(1);
    EXPECT_EQ(gameRand(), first);
    EXPECT_EQ(gameRand(), second);
    gameSeed(0);   // the same as 1, as with srand
    EXPECT_EQ(gameRand(), first);
}

}  // namespace
