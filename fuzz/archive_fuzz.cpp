// The archive reader on any file: the input is data/gfx.qma; every member its
// directory names is looked up, and a few names it cannot hold.
#include "assets/winqma.h"
#include "fuzz/fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void lookUp(const char* base, const char* ext)
{
    int length = -1;
    unsigned char* member = loadQMAFile(ARCHIVE_GFX, base, ext, &length);
    if (member)
        expect(length >= 0, "a found member has a length");
    free(member);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchFolder();
    writeInput("data/gfx.qma", data, size);
    closeArchives();
    openArchives();
    if (qma_header[ARCHIVE_GFX]) {
        expect(qma_count[ARCHIVE_GFX] >= 1 && qma_count[ARCHIVE_GFX] <= QMA_MAX_ENTRIES,
               "the directory holds 1 to 256 entries");
        for (int k = 0; k < qma_count[ARCHIVE_GFX]; k++) {
            const char* name = qma_header[ARCHIVE_GFX][k].name;
            expect(strlen(name) < QMA_NAME_SIZE, "stored names end within 32 bytes");
            std::string key = name;
            size_t dot = key.rfind('.');
            if (dot == std::string::npos)
                continue;
            lookUp(key.substr(0, dot).c_str(), key.substr(dot + 1).c_str());
        }
    }
    lookUp("font", "bmp");
    lookUp("a_name_that_is_far_too_long_to_be_stored", "bmp");
    closeArchives();
    return 0;
}
