// The level text form of the level tool: any text either parses or is refused with a
// reason; parsed levels write back to text that parses to the same records, install as
// the game's level set and load.
#include "content/levels/levelfile.h"
#include "fuzz/fuzz_support.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<LevelRecord> records;
    std::string why;
    if (levelsFromText(text, records, why) != 0) {
        expect(!why.empty(), "a refusal gives its reason");
        return 0;
    }
    expect(!records.empty() && records.size() <= LEVEL_MAX_COUNT, "1 to 255 levels");
    std::vector<LevelRecord> again;
    expect(levelsFromText(levelsToText(records), again, why) == 0, "written text parses");
    expect(again == records, "written text reads back as the same levels");
    expect(installLevels(records) == 0, "parsed levels install");
    for (int index = 0; index < levelCount; index++) {
        expect(loadLevel(index) == 0, "installed levels load");
        showLevel(records[size_t(index)], index + 1);
    }
    freeLevels();
    return 0;
}
