// The archive writer refuses to write a member that zlib could not pack.
#include "content/writers/qma_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(QmaWriterDeathTest, AMemberZlibCannotPackStopsTheGenerator)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<QmaMember> members = {{"logo.bmp", Bytes(64, 'x')}};
    EXPECT_DEATH(buildQma(members, 42), "qma: cannot pack logo.bmp");   // no such level
    EXPECT_GT(buildQma(members).size(), 4u + 44u);
}

}  // namespace
