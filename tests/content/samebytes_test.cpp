// The generated data is the same bytes on every processor it is built on. A multiply and
// an add that the compiler fuses into one instruction (as GCC does on ARM) round once
// instead of twice, and a few samples of the sounds come out one step apart; the
// generators are built so that it never does.
#include "content/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// gain * gain is 1 + 2^-11 + 2^-24: rounded to a float, the last term (half a step at
// 1.0) goes, and adding -1 leaves exactly 2^-11. Fused, the sum keeps it.
constexpr float GAIN = 1.0f + 0x1p-12f;
constexpr float ROUNDED_TWICE = 0x1p-11f;

TEST(SameBytes, MixingRoundsTheProductBeforeTheSum)
{
    // A single sample, a whole vector and a vector with a tail, as the loop may be
    // vectorised.
    for (int length : {1, 4, 16, 37}) {
        SCOPED_TRACE("length " + std::to_string(length));
        Wave dst(size_t(length), -1.0f);
        Wave src(size_t(length), GAIN);
        mixInto(dst, src, 0, GAIN);
        for (int i = 0; i < length; i++)
            ASSERT_EQ(dst[size_t(i)], ROUNDED_TWICE) << "sample " << i << " was fused: "
                << std::hexfloat << dst[size_t(i)];
    }
}

}  // namespace
