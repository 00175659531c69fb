#pragma once
// qma_writer -- builds asset archives in the layout the game's archive reader expects.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct QmaMember {
    std::string name;   // "base.ext", at most 31 characters
    Bytes data;         // unpacked contents
};

// The whole archive file: header, directory, then each member packed with zlib at the
// given level (the best by default), in the order given. Aborts on more than 256
// members, a name too long to store, or a member zlib cannot pack, since each would be
// a generator bug.
Bytes buildQma(const std::vector<QmaMember>& members, int level = 9);
// Writes bytes to path; 0 on success.
int writeBytes(const std::string& path, const Bytes& bytes);
void putLE16(Bytes& out, uint32_t value);
void putLE32(Bytes& out, uint32_t value);
