// make_seeds -- the seed corpus of every fuzz target, made from the game's generated
// data in a run folder. Usage: make_seeds RUNDIR CORPUSDIR
#include "app/replay.h"
#include "assets/winqma.h"
#include "content/levels/levelfile.h"
#include "fuzz/fuzz_support.h"
#include "game/savegame.h"
#include "store/config.h"
#include "store/hiscores.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fsys = std::filesystem;

namespace {

// Root folder of the seeds, set by main before the first call of seed. It is kept absolute because
// the working folder changes twice during the run, in main and in enterScratchFolder.
std::string corpus;

// Returns the whole file unchanged. One that cannot be opened ends the program, so a missing
// source does not turn into an empty seed.
std::vector<uint8_t> readFile(const fsys::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "make_seeds: cannot read %s\n", path.c_str());
        exit(1);
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Each target has its own folder under corpus, made on demand; reusing a name within a target
// overwrites the earlier seed.
void seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    fsys::create_directories(corpus + "/" + target);
    std::ofstream out(corpus + "/" + target + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The pictures of the graphics archive, each with the option byte of picture_fuzz.
void pictureSeeds(const std::string& run)
{
    // Collects the first three pictures that get past the size limit, in directory order; their
    // sizes are not compared.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> smallest;
    for (int k = 0; k < qma_count[ARCHIVE_GFX]; k++) {
        std::string name = qma_header[ARCHIVE_GFX][k].name;
        std::string base = name.substr(0, name.rfind('.'));
        int length = 0;
        // The extension is fixed to bmp whatever the directory entry says, so an entry without
        // such a picture yields null and is passed over. A member that is found must be freed here
        // once copied.
        unsigned char* member = loadQMAFile(ARCHIVE_GFX, base.c_str(), "bmp", &length);
        if (!member)
            continue;
        std::vector<uint8_t> bmp(member, member + length);
        free(member);
        if (bmp.size() > 24 * 1024 && base != "font" && base != "fontbig")
            continue;   // big backgrounds only slow the mutations down
        // bit 0 keyed, bits 1..3 the cell: 8x8 for font, 16x16 for the rest.
        uint8_t options = base == "font" ? 0 : base == "fontbig" ? 2 : 3;
        // picture_fuzz takes this byte off the front: 3 means keyed with cell (3 >> 1) & 7 = 1,
        // which is 16x16, and the 2 of fontbig is the same cell unkeyed.
        std::vector<uint8_t> input = {options};
        input.insert(input.end(), bmp.begin(), bmp.end());
        seed("picture", base, input);
        if (smallest.size() < 3)
            smallest.push_back({name, bmp});
    }
    seed("archive", "gfx.qma", readFile(run + "/data/gfx.qma"));
    seed("archive", "three.qma", packArchive(smallest));
}

// Parses the level file before seeding anything from it, then writes its first levels both as a
// binary file and as text, so the two readers start from the same small set.
void levelSeeds(const std::string& run)
{
    std::vector<LevelRecord> records;
    std::string why;
    if (readLevelFile(run + "/data/levels.bin", records, why) != 0) {
        fprintf(stderr, "make_seeds: %s\n", why.c_str());
        exit(1);
    }
    seed("levels", "levels.bin", readFile(run + "/data/levels.bin"));
    // Needs a level file with at least three records, as begin() + 3 must not pass the end.
    std::vector<LevelRecord> three(records.begin(), records.begin() + 3);
    seed("levels", "three.bin", encodeLevelFile(three));
    std::string text = levelsToText(three);
    seed("leveltext", "three.txt", std::vector<uint8_t>(text.begin(), text.end()));
    seed("testbin", "test.bin", readFile(run + "/test.bin"));
}

// The files the game writes itself, written in a scratch folder.
void storeSeeds()
{
    // From here on relative names mean the scratch folder, which is where the files written below
    // are read back from.
    enterScratchFolder();
    getConfigFolder();
    dumpConfig();
    seed("config", "zestrel.cfg", readFile("zestrel.cfg"));
    loadHiscores(1);
    seed("hiscores", "hiscores.dat", readFile("hiscores.dat"));
    // The same 120 goes in front of the saved file, where savegame_fuzz reads it as levelCount.
    // Stage 7 lies below it, so the seed counts as a level of the set.
    levelCount = 120;
    saveGame(7);
    std::vector<uint8_t> saved = {120};
    std::vector<uint8_t> file = readFile("savegame.dat");
    saved.insert(saved.end(), file.begin(), file.end());
    seed("savegame", "stage7", saved);
}

// A short replay with one record of every kind and a starting file.
void replaySeeds()
{
    Replay r;
    r.switches = { "-t" };
    r.hasFile[REPLAY_SAVEGAME] = true;
    r.files[REPLAY_SAVEGAME] = std::string("\xf3\xa5\x08\x4f", 4);
    r.stream = { 0x02, 1, 2, 3, 4,  0x03, 0x22,  0x04,  0x05,  0x06,  0x07, 9, 9, 9, 9,
                 0x10, 0x80, 0x02, 0x00,  0x11, 0x20, 0x00,  0x12, 1, 100, 50,  0x13, 1, 100, 50,
                 0x14, 0, 0x81, 0x02,  0x15, 1,  0x16, 3,  0x17, 3,  0x18,  0x19, 1, 2,
                 0x01,  0xFF, 2, 5, 6, 7, 8 };
    seed("replay", "every-record.zrp", encodeReplay(r));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: make_seeds RUNDIR CORPUSDIR\n");
        return 2;
    }
    std::string run = fsys::absolute(argv[1]).string();
    corpus = fsys::absolute(argv[2]).string();
    fsys::remove_all(corpus);
    if (chdir(run.c_str()) != 0 || openArchives() != 0 || !qma_header[ARCHIVE_GFX]) {
        fprintf(stderr, "make_seeds: no archives in %s\n", run.c_str());
        return 1;
    }
    pictureSeeds(run);
    closeArchives();
    levelSeeds(run);
    storeSeeds();
    replaySeeds();
    return 0;
}
