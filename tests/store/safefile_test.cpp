#include "store/asplayer.h"
#include "store/crashwrite.h"
#include "store/safefile.h"
#include "store/stderrof.h"
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

std::string linkText(const std::string& path)
{
    return fsys::read_symlink(path).string();
}

mode_t modeOf(const std::string& path)
{
    struct stat st = {};
    stat(path.c_str(), &st);
    return st.st_mode;
}

// What a save wrote on standard error.
std::string stderrOfSave(const char* path, const std::string& bytes, int* result)
{
    return stderrOf([&] { *result = save(path, bytes); });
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

// The new file takes the old one's mode and group: a table shared with mode 666 stays
// writable by every player who shares it, a private file stays private.
TEST(SafeFile, TheNewFileKeepsTheOldOnesModeAndGroup)
{
    TempWorkDir dir("safefile_test_mode");
    const gid_t group = geteuid() == 0 ? gid_t(100) : getegid();
    struct Case {
        const char* what;
        const char* file;   // the file written, player/hiscores.dat leads to it
        mode_t mode;
    };
    const Case cases[] = {
        {"a shared table through a link", "shared/hiscores.dat", 0666},
        {"a private file",                "player/hiscores.dat", 0600},
        {"a read-only file",              "player/hiscores.dat", 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fsys::remove_all("player");
        fsys::remove_all("shared");
        fsys::create_directories("player");
        dir.write(c.file, "old table");
        if (std::string(c.file) != "player/hiscores.dat")
            fsys::create_symlink(std::string("../") + c.file, "player/hiscores.dat");
        ASSERT_EQ(chmod(c.file, c.mode), 0);
        ASSERT_EQ(chown(c.file, uid_t(-1), group), 0);

        ASSERT_EQ(save("player/hiscores.dat", "new table"), 0);
        EXPECT_EQ(contentsOf(c.file), "new table");
        struct stat st = {};
        ASSERT_EQ(stat(c.file, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_gid, group);
    }
}

// A link that leads to something other than a regular file is not the player's table:
// the save fails, says so, and leaves the link and what it leads to as they were. The
// same holds for such a thing in the file's own place. A link to nothing yet (the shared
// table not made) creates the file it names, and the link stays.
TEST(SafeFile, OnlyARegularFileOrNothingIsReplaced)
{
    TempWorkDir dir("safefile_test_kinds");
    fsys::create_directories("shared/folder");
    ASSERT_EQ(mkfifo("shared/fifo", 0666), 0);
    bool haveNode = mknod("shared/node", S_IFCHR | 0666, makedev(1, 3)) == 0;   // as /dev/null
    struct Case {
        const char* what;
        const char* path;       // what is saved
        const char* leadsTo;    // where it leads: a link to this, or null for the thing itself
        mode_t kind;            // of what it leads to, 0 for nothing yet
    };
    const Case cases[] = {
        {"a link to a device node", "node.dat",     "shared/node",   S_IFCHR},
        {"a link to a folder",      "folder.dat",   "shared/folder", S_IFDIR},
        {"a link to a FIFO",        "fifo.dat",     "shared/fifo",   S_IFIFO},
        {"a FIFO in the file's place", "shared/fifo", nullptr,       S_IFIFO},
        {"a device in the file's place", "shared/node", nullptr,     S_IFCHR},
        {"a link to nothing yet",   "dangling.dat", "shared/new.dat", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.kind == S_IFCHR) && !haveNode) {
            std::cout << "no device node could be made (mknod needs root): skipped\n";
            continue;
        }
        if (c.leadsTo)
            fsys::create_symlink(c.leadsTo, c.path);
        int result = 0;
        std::string said = stderrOfSave(c.path, "new table", &result);
        const char* file = c.leadsTo ? c.leadsTo : c.path;
        if (c.leadsTo) {
            EXPECT_TRUE(fsys::is_symlink(c.path));
            EXPECT_EQ(linkText(c.path), c.leadsTo);
        }
        if (c.kind == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(S_ISREG(modeOf(file)));
            EXPECT_EQ(contentsOf(file), "new table");
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(modeOf(file) & S_IFMT, c.kind);
            EXPECT_EQ(said, std::string("zestrel: cannot save ") + c.path + ": it is not a regular file, so it is left as it is\n");
        }
        EXPECT_TRUE(temporariesIn(".").empty());
        EXPECT_TRUE(temporariesIn("shared").empty());
    }
}

// Links are followed as they stand: a working folder deeper than any fixed buffer for an
// absolute path saves again and again, directly and through a link.
TEST(SafeFile, AWorkingFolderOfAnyDepthSavesEveryTime)
{
    TempWorkDir dir("safefile_test_deep");
    std::string deep = ".";
    while (deep.size() < 2 * size_t(1024))
        deep += "/a-folder-name-of-forty-characters-long-x";
    fsys::create_directories(deep);
    fsys::current_path(deep);
    ASSERT_GT(fsys::current_path().string().size(), 2048u);
    fsys::create_directories("shared");
    fsys::create_symlink("shared/hiscores.dat", "linked.dat");
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        std::string bytes = "table " + std::to_string(round);
        EXPECT_EQ(save("hiscores.dat", bytes), 0);
        EXPECT_EQ(contentsOf("hiscores.dat"), bytes);
        EXPECT_EQ(save("./linked.dat", bytes), 0);
        EXPECT_EQ(contentsOf("shared/hiscores.dat"), bytes);
        EXPECT_TRUE(fsys::is_symlink("linked.dat"));
    }
    fsys::current_path(dir.path());
}

// A table shared through a link, writable by all (666), in a folder the player may not
// add files to (another owner's), or in a sticky folder where the player may not rename over another
// owner's file: no temporary file can take its place, so it is written in place, and it
// stays the shared file of its owner and mode.
TEST(SafeFile, ASharedFileThatNoTemporaryCanReplaceIsWrittenInPlace)
{
    TempWorkDir dir("safefile_test_inplace");
    struct Case {
        const char* what;
        mode_t sharedFolder;
    };
    const Case cases[] = {
        {"a folder the player may not add to", 0555},
        {"a sticky folder",           01777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fsys::remove_all("player");
        fsys::remove_all("shared");
        fsys::create_directories("player");
        dir.write("shared/hiscores.dat", "old table");
        fsys::create_symlink("../shared/hiscores.dat", "player/hiscores.dat");
        ASSERT_EQ(chmod("shared/hiscores.dat", 0666), 0);
        ASSERT_EQ(chmod("shared", c.sharedFolder), 0);
        ASSERT_EQ(chown("player", playerUid(), playerGid()), 0);
        struct stat before = {};
        ASSERT_EQ(stat("shared/hiscores.dat", &before), 0);
        if (geteuid() != 0 && c.sharedFolder & S_ISVTX) {
            std::cout << "another owner's file needs root to make: skipped\n";
            continue;
        }

        std::string complaint = complaintAsPlayer([] {
            if (save("player/hiscores.dat", "new, longer table") != 0)
                return std::string("the save failed");
            if (contentsOf("shared/hiscores.dat") != "new, longer table")
                return std::string("the longer table was not written");
            if (save("player/hiscores.dat", "short") != 0 || contentsOf("shared/hiscores.dat") != "short")
                return std::string("a shorter table was not cut to its length");
            return std::string();
        });
        EXPECT_EQ(complaint, "");
        struct stat after = {};
        ASSERT_EQ(stat("shared/hiscores.dat", &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the very file, written in place";
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode & 07777, 0666u);
        EXPECT_TRUE(fsys::is_symlink("player/hiscores.dat"));
        EXPECT_TRUE(temporariesIn("shared").empty());
        chmod("shared", 0755);
    }
}

// A save that fails says so once on standard error, with the file's name and the
// reason, and tells the caller; the old file stays.
TEST(SafeFile, AFailedSaveIsReportedOnceWithTheNameAndTheReason)
{
    TempWorkDir dir("safefile_test_report");
    int result = 0;
    std::string said = stderrOfSave("./no such folder/hiscores.dat", "table", &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(said, "zestrel: cannot save no such folder/hiscores.dat: No such file or directory\n");

    dir.write("savegame.dat", "old");
    std::string complaint = complaintUnderSizeLimits([](rlim_t) -> std::string {
        int failed = 0;
        std::string words = stderrOfSave("savegame.dat", "a saved game", &failed);
        if (failed != -1)
            return "the caller was not told";
        if (words != "zestrel: cannot save savegame.dat: File too large\n")
            return "said: " + words;
        return contentsOf("savegame.dat") == "old" ? "" : "the old file was lost";
    }, 3);
    EXPECT_EQ(complaint, "");

    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);   // a folder the player may not write
    complaint = complaintAsPlayer([] {
        int failed = 0;
        std::string words = stderrOfSave("new.dat", "x", &failed);
        if (failed != -1 || words != "zestrel: cannot save new.dat: Permission denied\n")
            return "a folder the player may not write: " + words;
        return std::string();
    });
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(complaint, "");
}
