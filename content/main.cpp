// zestrel-data -- writes the game's archives and the sample test level into a run folder.
// Usage: zestrel-data RUNDIR
#include "content/members.h"

#include <cstdio>
#include <cstring>

namespace {

int writeArchive(const std::string& path, const std::vector<QmaMember>& members)
{
    if (members.empty())
        return 0;
    if (writeBytes(path, buildQma(members)) != 0) {
        fprintf(stderr, "zestrel-data: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

constexpr const char* USAGE = "usage: zestrel-data RUNDIR\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(USAGE, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        fputs(USAGE, stderr);   // a switch is never a folder name here
        return 2;
    }
    std::string dir = argv[1];
    std::vector<QmaMember> pictures = gfxMembers();
    for (QmaMember& m : makerMembers())
        pictures.push_back(std::move(m));
    int failed = writeArchive(dir + "/data/gfx.qma", pictures);
    failed |= writeArchive(dir + "/data/sound.qma", soundMembers());
    failed |= writeArchive(dir + "/data/music.qma", musicMembers());
    if (writeBytes(dir + "/test.bin", testLevelBytes()) != 0) {
        fprintf(stderr, "zestrel-data: cannot write %s/test.bin\n", dir.c_str());
        failed = 1;
    }
    return failed;
}
