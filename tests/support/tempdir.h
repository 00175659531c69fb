#pragma once
// tempdir -- runs a test inside a fresh working directory under the build folder, so
// files the game reads or writes by relative path ("data/gfx.qma", "test.bin") can be
// staged without touching the run folder. The previous directory comes back on exit.
// Names must be unique across tests; a death test's child stages the same directory again.
#include <string>

class TempWorkDir {
public:
    explicit TempWorkDir(const std::string& name);
    ~TempWorkDir();
    const std::string& path() const { return dir; }
    // Writes bytes to a path relative to the directory, creating data/ as needed.
    void write(const std::string& relative, const std::string& bytes) const;
    void write(const std::string& relative, const void* data, size_t size) const;
    // Links run-folder files (e.g. "data/gfx.qma") into the directory.
    void linkFromRun(const std::string& relative) const;

private:
    std::string dir;
    std::string previous;
};
