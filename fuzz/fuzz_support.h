#pragma once
// fuzz_support -- what every fuzz target shares: a scratch working folder (the readers
// open their files by relative path), writing an input there as a file, SDL's dummy
// video, and the seam that turns the game's fatal error into a clean result.
#include <cstddef>
#include <cstdint>

// Thrown by the fuzz build's error(): a fatal refusal is a clean result, not a finding.
struct FatalRefusal {};

// Enters a fresh scratch folder (with a data/ folder) once per process.
void enterScratchFolder();
// Writes size bytes as the whole file path (relative to the scratch folder).
void writeInput(const char* path, const uint8_t* data, size_t size);
// SDL video on the dummy driver with a 320x240 16-bit back buffer, once per process.
void openDummyVideo();
// Runs body; returns 1 when it ended through error(), else 0.
template <typename Body>
int catchFatal(Body body)
{
    try {
        body();
    } catch (const FatalRefusal&) {
        return 1;
    }
    return 0;
}

#include <string>
#include <vector>

// An archive image in the game's format holding the given members, packed quickly.
std::vector<uint8_t> packArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members);
// Stops the run with a message when a property the readers promise does not hold.
void expect(bool holds, const char* what);
