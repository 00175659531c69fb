#include "assets/winqma.h"
#include "content/writers/qma_writer.h"
#include "store/stderrof.h"
#include "support/tempdir.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <zlib.h>

// The largest single allocation request since the test last reset it: through the
// sanitizer's allocation hook in sanitizer builds, otherwise by standing in for malloc.
static std::atomic<size_t> largestAllocation{0};

// Raises the recorded maximum without a lock. When the exchange fails, seen is reloaded with the
// current value, so the loop ends once this size is stored or a larger one is already there. It
// runs inside malloc and so must not allocate anything itself.
static void noteAllocation(size_t size)
{
    size_t seen = largestAllocation.load();
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Declared here: GCC's sanitizer runtime has the hook, but Debian ships its header only
// with clang.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
static void allocationHook(const volatile void*, size_t size)
{
    noteAllocation(size);
}
// Does nothing, since only allocations are measured; the install call takes the hooks as a pair.
static void freeHook(const volatile void*) {}
// Initialising a static installs the hooks before main starts, so no test has to do it.
static const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(allocationHook, freeHook);
#else
// The C library's own entry point. Calling malloc from the replacement below would recurse without
// end.
extern "C" void* __libc_malloc(size_t size);
// A definition in the program takes the place of the library's malloc for the whole process.
// Requests made through operator new normally arrive here too, so C++ containers count as well.
extern "C" void* malloc(size_t size)
{
    noteAllocation(size);
    return __libc_malloc(size);
}
#endif

namespace {

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Looks a member up; the inflated contents, or "<null>".
std::string lookup(int archive, const char* name, const char* ext)
{
    // A length that was never filled in stays at -1 and cannot pass for an empty member.
    int length = -1;
    unsigned char* data = loadQMAFile(archive, name, ext, &length);
    if (!data)
        return "<null>";
    std::string out(reinterpret_cast<char*>(data), size_t(length));
    // The buffer belongs to the caller and is released with free.
    free(data);
    return out;
}

class Archive : public ::testing::Test {
protected:
    TempWorkDir dir{"winqma"};
    // Runs before dir is destroyed, so the files are closed first. Several tests have closed the
    // archives already, which means closeArchives must accept being called twice.
    void TearDown() override { closeArchives(); }

    void stage(const Bytes& file, const char* base = "gfx") const
    {
        dir.write(std::string("data/") + base + ".qma", file.data(), file.size());
    }
};

TEST_F(Archive, FindsMembersByExactNameAndExtension)
{
    stage(buildQma({{"logo.bmp", text("LOGO")}, {"font.bmp", text("FONT BYTES")},
                    {"logo.wav", text("NOT A PICTURE")}}));
    openArchives();
    EXPECT_EQ(qma_count[ARCHIVE_GFX], 3);
    struct Case { const char* what; const char* name; const char* ext; std::string expect; };
    // The name "logo" exists with two extensions, so a match on the base name alone would return
    // the wrong contents in one of the first three rows.
    const Case cases[] = {
        {"exact",                "logo", "bmp", "LOGO"},
        {"second entry",         "font", "bmp", "FONT BYTES"},
        {"other extension",      "logo", "wav", "NOT A PICTURE"},
        {"case matters",         "Logo", "bmp", "<null>"},
        {"prefix is no match",   "log",  "bmp", "<null>"},
        {"absent",               "kitty", "bmp", "<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lookup(ARCHIVE_GFX, c.name, c.ext), c.expect);
    }
}

// A FIFO in an archive's place must not hang the game in open() (where it would not even
// hear SIGTERM): it is not read, and the player is told once why the data is missing.
TEST_F(Archive, AFifoInTheArchivesPlaceIsNotReadAndSaidOnce)
{
    ASSERT_EQ(mkfifo("data/gfx.qma", 0666), 0);
    std::string complaint = complaintWithinSeconds(10, [] {
        std::string said = stderrOf([] {
            openArchives();
            int length = 0;
            for (int k = 0; k < 3; k++)
                if (loadQMAFile(ARCHIVE_GFX, "logo", "bmp", &length))
                    return;
        });
        if (said != "zestrel: ./data/gfx.qma is not a regular file; it is not read\n")
            return "said: " + said;
        return std::string(qma_file[ARCHIVE_GFX] ? "the FIFO was opened" : "");
    });
    EXPECT_EQ(complaint, "");
}

TEST_F(Archive, TwoLookupsGiveIndependentBuffers)
{
    stage(buildQma({{"a.bmp", text("same")}}));
    openArchives();
    int l1 = 0, l2 = 0;
    unsigned char* first = loadQMAFile(ARCHIVE_GFX, "a", "bmp", &l1);
    unsigned char* second = loadQMAFile(ARCHIVE_GFX, "a", "bmp", &l2);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Writing to one buffer must not show in the other, which rules out a shared cached copy; each
    // is then freed by itself.
    first[0] = 'X';
    EXPECT_EQ(second[0], 's');
    free(first);
    free(second);
}

TEST_F(Archive, FirstOfTwoEqualNamesWins)
{
    stage(buildQma({{"dup.bmp", text("first")}, {"dup.bmp", text("second")}}));
    openArchives();
    EXPECT_EQ(lookup(ARCHIVE_GFX, "dup", "bmp"), "first");
}

TEST_F(Archive, CountByteCoversOneTo256Entries)
{
    // One byte has 256 values, so both ends of the range are tried. Looking up the last member,
    // "m255.bmp" holding "#255" in the larger case, shows that the directory was read to its end.
    for (int count : {1, 256}) {
        SCOPED_TRACE(count);
        std::vector<QmaMember> members;
        for (int k = 0; k < count; k++)
            members.push_back({"m" + std::to_string(k) + ".bmp", text("#" + std::to_string(k))});
        stage(buildQma(members));
        openArchives();
        EXPECT_EQ(qma_count[ARCHIVE_GFX], count);
        EXPECT_EQ(lookup(ARCHIVE_GFX, ("m" + std::to_string(count - 1)).c_str(), "bmp"),
                  "#" + std::to_string(count - 1));
        closeArchives();
    }
}

TEST_F(Archive, NamesOf31CharactersMatchAndLongerOnesNever)
{
    std::string name27(27, 'n');   // 27 + ".bmp" = 31 characters
    Bytes file = buildQma({{name27 + ".bmp", text("fits")}, {"x.bmp", text("x")}});
    // A stored name filling all 32 bytes is read as its first 31 characters.
    std::string full32 = std::string(28, 'f') + ".bmp";
    // The second entry starts after the 4-byte file header and one 44-byte entry. All 32 name
    // bytes are overwritten, leaving no terminating zero in the field.
    memcpy(file.data() + 4 + 44, full32.data(), 32);
    stage(file);
    openArchives();
    EXPECT_EQ(lookup(ARCHIVE_GFX, name27.c_str(), "bmp"), "fits");
    // The name asked for has 32 characters but the stored one is read as 31, ending in ".bm". The
    // full name therefore misses, and the next lookup finds the member with the extension "bm".
    EXPECT_EQ(lookup(ARCHIVE_GFX, std::string(28, 'f').c_str(), "bmp"), "<null>");
    EXPECT_EQ(lookup(ARCHIVE_GFX, std::string(28, 'f').c_str(), "bm"), "x");
    EXPECT_STREQ(qma_header[ARCHIVE_GFX][1].name, (std::string(28, 'f') + ".bm").c_str());
}

TEST_F(Archive, MissingOrForeignFilesBehaveAsAbsentAndAreRetried)
{
    openArchives();
    EXPECT_EQ(qma_file[ARCHIVE_GFX], nullptr);
    EXPECT_EQ(lookup(ARCHIVE_GFX, "logo", "bmp"), "<null>");

    Bytes foreign = buildQma({{"logo.bmp", text("LOGO")}});
    // One wrong byte at the start is enough for the file not to be taken as an archive.
    foreign[0] = 'Z';
    stage(foreign);
    EXPECT_EQ(lookup(ARCHIVE_GFX, "logo", "bmp"), "<null>");
    // The handle has to stay null after a refusal, because the lookup below opens the repaired
    // file with no new call to openArchives.
    EXPECT_EQ(qma_file[ARCHIVE_GFX], nullptr);

    stage(buildQma({{"logo.bmp", text("LOGO")}}));   // a later lookup tries again
    EXPECT_EQ(lookup(ARCHIVE_GFX, "logo", "bmp"), "LOGO");
}

TEST_F(Archive, EachArchiveHasItsOwnFile)
{
    stage(buildQma({{"a.bmp", text("picture")}}), "gfx");
    stage(buildQma({{"a.mod", text("module")}}), "music");
    stage(buildQma({{"a.wav", text("sample")}}), "sound");
    EXPECT_EQ(openArchives(), 0);
    EXPECT_EQ(lookup(ARCHIVE_GFX, "a", "bmp"), "picture");
    EXPECT_EQ(lookup(ARCHIVE_MUSIC, "a", "mod"), "module");
    EXPECT_EQ(lookup(ARCHIVE_SOUND, "a", "wav"), "sample");
    closeArchives();
    // Closing must clear the handle, directory and count of each archive, or a later lookup could
    // use stale entries.
    for (int i = 0; i < ARCHIVE_COUNT; i++) {
        EXPECT_EQ(qma_file[i], nullptr);
        EXPECT_EQ(qma_header[i], nullptr);
        EXPECT_EQ(qma_count[i], 0);
    }
}

// A directory entry is checked against the file before its buffers are allocated: a
// 48-byte file claiming 4 GiB members costs no more than a small allocation.
TEST_F(Archive, DirectoryEntriesBeyondTheFileAllocateNothing)
{
    const Bytes whole = buildQma({{"m.bmp", text("small")}});
    // The name takes 32 bytes of the entry, followed by offset, size and packed size, four bytes
    // each. With one member these start at 36, 40 and 44, and the packed data begins at 48.
    const size_t fieldsAt = 4 + 32, packedStart = 4 + 44;
    const uint32_t realPacked = uint32_t(whole.size() - packedStart);
    struct Case { const char* what; bool headerOnly; uint32_t offset, size, packed; };
    // The wrapping row adds 0xFFFFFFF0 and 0x20, which is 0x10 in 32 bits and would look like a
    // place inside the file. In the last row offset and packed size are true, so only the
    // impossible growth from a few packed bytes can give it away.
    const Case cases[] = {
        {"4 GiB packed and unpacked in a 48-byte file", true,  48, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"packed bytes past the end",                    false, 48, 5, realPacked + 1},
        {"offset past the end",                          false, 4096, 5, realPacked},
        {"offset and packed size wrap around",           false, 0xFFFFFFF0u, 5, 0x20},
        {"more than deflate can make of the bytes",      false, 48, 0xFFFFFFFFu, realPacked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = c.headerOnly ? Bytes(whole.begin(), whole.begin() + long(packedStart)) : whole;
        const uint32_t fields[] = {c.offset, c.size, c.packed};
        // Writes the three fields low byte first; k = 1 and b = 0, for example, hits offset 40,
        // the lowest byte of the size.
        for (int k = 0; k < 3; k++)
            for (int b = 0; b < 4; b++)
                file[fieldsAt + 4 * k + b] = uint8_t(fields[k] >> (8 * b));
        stage(file);
        openArchives();
        // Reset after staging and opening, so that only requests from the lookup on are counted.
        largestAllocation = 0;
        EXPECT_EQ(lookup(ARCHIVE_GFX, "m", "bmp"), "<null>");
        // The limit is 1 MiB, which leaves room for small buffers but not for the sizes claimed.
        EXPECT_LT(largestAllocation.load(), size_t(1) << 20);
        closeArchives();
    }
}

// openArchives reports the header of the last archive (sound) alone.
TEST_F(Archive, OpenArchivesReportsTheLastArchive)
{
    struct Case { const char* what; bool gfx, music, sound; int expect; };
    // The result follows the sound column alone: 0 when that archive is there, 1 when it is not,
    // whatever the other two do.
    const Case cases[] = {
        {"all three",                 true,  true,  true,  0},
        {"sound missing",             true,  true,  false, 1},
        {"only sound",                false, false, true,  0},
        {"sound alone missing last",  false, true,  false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool present[ARCHIVE_COUNT] = {c.gfx, c.music, c.sound};
        for (int i = 0; i < ARCHIVE_COUNT; i++) {
            std::string path = std::string("data/") + archives[i] + ".qma";
            // Files from the previous case would otherwise make a missing archive look present.
            remove(path.c_str());
            if (present[i])
                stage(buildQma({{"a.x", text("x")}}), archives[i]);
        }
        EXPECT_EQ(openArchives(), c.expect);
        closeArchives();
    }
}

// Every prefix of a good archive either reads the member back whole or gives null:
// a short header, directory or member never yields garbage.
TEST_F(Archive, TruncationAtEveryLengthFailsCleanly)
{
    std::string payload;
    for (int k = 0; k < 300; k++)
        payload += char('A' + k % 23);
    // The member looked up is the last one, so every cut, even by a single byte, takes something
    // from it and must give null.
    Bytes whole = buildQma({{"first.bmp", text("one")}, {"body.bmp", text(payload)}});
    for (size_t cut = 0; cut < whole.size(); cut++) {
        SCOPED_TRACE(cut);
        stage(Bytes(whole.begin(), whole.begin() + long(cut)));
        openArchives();
        std::string got = lookup(ARCHIVE_GFX, "body", "bmp");
        EXPECT_EQ(got, "<null>");
        closeArchives();
    }
    // The whole file must still read back, which shows that the nulls above came from the cuts.
    stage(whole);
    openArchives();
    EXPECT_EQ(lookup(ARCHIVE_GFX, "body", "bmp"), payload);
}

TEST_F(Archive, DamagedMembersGiveNull)
{
    Bytes good = buildQma({{"m.bmp", text("a member long enough to damage")}});
    const size_t dataStart = 4 + 44;
    struct Case { const char* what; size_t at; int delta; };
    // Each row changes one byte. Offset 40 is the low byte of the size, so the claim is off by one
    // either way. Offset 37 is the second byte of the member's offset, so adding 1 moves it from
    // 48 to 304, past the end of this short file.
    const Case cases[] = {
        {"flipped deflate byte",   dataStart + 4, 0x55},
        {"broken checksum",        good.size() - 1, 1},
        {"size field too large",   4 + 36, 1},
        {"size field too small",   4 + 36, -1},
        {"offset past the end",    4 + 33, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        file[c.at] = uint8_t(file[c.at] + c.delta);
        stage(file);
        openArchives();
        EXPECT_EQ(lookup(ARCHIVE_GFX, "m", "bmp"), "<null>");
        closeArchives();
    }
}

}  // namespace
