/*
 * Gives a test its own working directory for the lifetime of one object. The constructor empties
 * and enters the folder, the other methods fill it with written files or links, and the destructor
 * goes back and deletes it.
 */
#include "support/tempdir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fsys = std::filesystem;

TempWorkDir::TempWorkDir(const std::string& name)
{
    dir = std::string(ZESTREL_BUILD_DIR) + "/scratch/" + name;
    // Clears what an interrupted run left; links are removed without touching their targets.
    fsys::remove_all(dir);
    fsys::create_directories(dir + "/data");
    previous = fsys::current_path().string();
    fsys::current_path(dir);
}

TempWorkDir::~TempWorkDir()
{
    // Step out before deleting the folder. The error code keeps remove_all from throwing out of a
    // destructor.
    fsys::current_path(previous);
    std::error_code ignored;
    fsys::remove_all(dir, ignored);
}

void TempWorkDir::write(const std::string& relative, const void* data, size_t size) const
{
    fsys::path target = fsys::path(dir) / relative;
    fsys::create_directories(target.parent_path());
    FILE* f = fopen(target.c_str(), "wb");
    if (!f)
        abort();
    if (size > 0)
        fwrite(data, 1, size, f);
    fclose(f);
}

void TempWorkDir::write(const std::string& relative, const std::string& bytes) const
{
    write(relative, bytes.data(), bytes.size());
}

void TempWorkDir::linkFromRun(const std::string& relative) const
{
    fsys::path target = fsys::path(dir) / relative;
    fsys::create_directories(target.parent_path());
    // create_symlink fails if the name is already taken.
    fsys::remove(target);
    fsys::create_symlink(fsys::path(ZESTREL_RUN_DIR) / relative, target);
}
