#include "store/crashwrite.h"
#include "store/safefile.h"
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fsys = std::filesystem;

namespace {

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int save(const char* path, const std::string& bytes)
{
    return writeFileSafely(path, bytes.data(), bytes.size());
}

// The names in folder that end in ".tmp".
std::vector<std::string> temporariesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fsys::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            names.push_back(name);
    }
    return names;
}

// The id of a process that has ended and been reaped: no process runs under it.
pid_t endedProcess()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

}  // namespace

// A save left unfinished by a crash leaves "<file>.<pid>.tmp"; the next save of the same
// file removes it once its process is gone. Everything else stays: another copy of the
// game may be saving right now, and names that only look alike are not the game's.
TEST(SafeFile, TheNextSaveRemovesTheTemporaryFilesOfCrashedSavesOnly)
{
    TempWorkDir dir("safefile_test_stale");
    const std::string ended = std::to_string(endedProcess()), alsoEnded = std::to_string(endedProcess());
    const std::string running = std::to_string(getppid());
    struct Case {
        const char* what;
        std::string name;
        bool folder;
        bool removed;
    };
    const Case cases[] = {
        {"a crashed save of the file",        "hiscores.dat." + ended + ".tmp",     false, true},
        {"a save in another running copy",    "hiscores.dat." + running + ".tmp",   false, false},
        {"another file's crashed save",       "savegame.dat." + ended + ".tmp",     false, false},
        {"a file whose name goes on",         "hiscores.dat2." + ended + ".tmp",    false, false},
        {"a file whose name starts earlier",  "old-hiscores.dat." + ended + ".tmp", false, false},
        {"no process id",                     "hiscores.dat.tmp",                   false, false},
        {"not only digits",                   "hiscores.dat." + ended + "x.tmp",    false, false},
        {"a leading zero",                    "hiscores.dat.0" + ended + ".tmp",    false, false},
        {"longer than any process id",        "hiscores.dat.12345678901.tmp",       false, false},
        {"another ending after it",           "hiscores.dat." + ended + ".tmp.bak", false, false},
        {"a folder of a crashed save's name", "hiscores.dat." + alsoEnded + ".tmp", true,  false},
    };
    for (const Case& c : cases) {
        if (c.folder)
            fsys::create_directory(c.name);
        else
            dir.write(c.name, c.what);
    }
    ASSERT_EQ(save("hiscores.dat", "new table"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fsys::exists(fsys::symlink_status(c.name)), !c.removed);
    }
    EXPECT_EQ(contentsOf("hiscores.dat"), "new table");
}

// A file shared by linking it into the player's folder stays shared: the save writes
// through the link, with the temporary file beside the file it leads to, so a crash in
// the middle of it leaves that file whole and the link in place.
TEST(SafeFile, SavingThroughASymbolicLinkReplacesTheFileItLeadsTo)
{
    TempWorkDir dir("safefile_test_links");
    struct Case {
        const char* what;
        std::string link;   // what player/hiscores.dat leads to
        bool viaSecondLink;  // through shared/link.dat, which leads to hiscores.dat
    };
    const Case cases[] = {
        {"a link by the full path",  dir.path() + "/shared/hiscores.dat", false},
        {"a link by a relative path", "../shared/hiscores.dat",           false},
        {"a link to a link",          "../shared/link.dat",               true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fsys::remove_all("player");
        fsys::remove_all("shared");
        fsys::create_directories("player");
        dir.write("shared/hiscores.dat", "old table");
        if (c.viaSecondLink)
            fsys::create_symlink("hiscores.dat", "shared/link.dat");
        fsys::create_symlink(c.link, "player/hiscores.dat");

        ASSERT_EQ(save("player/hiscores.dat", "new table"), 0);
        EXPECT_TRUE(fsys::is_symlink("player/hiscores.dat"));
        EXPECT_EQ(fsys::read_symlink("player/hiscores.dat").string(), c.link);
        EXPECT_EQ(contentsOf("shared/hiscores.dat"), "new table");
        EXPECT_TRUE(temporariesIn("player").empty());
        EXPECT_TRUE(temporariesIn("shared").empty());

        int status = crashAtSizeLimit([] { return save("player/hiscores.dat", "newer table"); }, 3);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        EXPECT_TRUE(fsys::is_symlink("player/hiscores.dat"));
        EXPECT_EQ(contentsOf("shared/hiscores.dat"), "new table");
        EXPECT_TRUE(temporariesIn("player").empty());
        EXPECT_EQ(temporariesIn("shared").size(), 1u) << "the crashed save wrote beside the shared file";

        ASSERT_EQ(save("player/hiscores.dat", "newest table"), 0);
        EXPECT_EQ(contentsOf("shared/hiscores.dat"), "newest table");
        EXPECT_TRUE(temporariesIn("shared").empty()) << "the crashed save's temporary file is gone";
    }
}
