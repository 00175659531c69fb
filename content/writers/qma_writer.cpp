/*
 * Builds an archive in two passes: every member is compressed first, because the directory ahead
 * of the data needs the packed sizes and offsets, and then header, directory and data are appended
 * in order. The little-endian helpers are shared with the bitmap writer, and writeBytes puts any
 * finished image on disk.
 */
#include "content/writers/qma_writer.h"

#include <cstdio>
#include <cstdlib>
#include <zlib.h>

void putLE16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void putLE32(Bytes& out, uint32_t value)
{
    putLE16(out, value & 0xFFFF);
    putLE16(out, value >> 16);
}

Bytes buildQma(const std::vector<QmaMember>& members, int level)
{
    if (members.empty() || members.size() > 256) {
        fprintf(stderr, "qma: %zu members do not fit an archive\n", members.size());
        abort();
    }
    std::vector<Bytes> packed;
    for (const QmaMember& m : members) {
        if (m.name.size() > 31) {
            fprintf(stderr, "qma: member name too long: %s\n", m.name.c_str());
            abort();
        }
        uLongf size = compressBound(m.data.size());
        Bytes out(size);
        int result = compress2(out.data(), &size, m.data.data(), m.data.size(), level);
        if (result != Z_OK) {
            fprintf(stderr, "qma: cannot pack %s: zlib error %d\n", m.name.c_str(), result);
            abort();
        }
        out.resize(size);
        packed.push_back(std::move(out));
    }

    // The count is stored less one so that 256 fits in a byte; an empty list would wrap to 255,
    // hence the check at the top.
    Bytes file = {'Q', 'M', 'A', uint8_t(members.size() - 1)};
    // Data begins after the 4-byte header and one 44-byte entry per member (32 for the name, three
    // 4-byte numbers): two members put it at 92.
    uint32_t offset = uint32_t(4 + 44 * members.size());
    for (size_t k = 0; k < members.size(); k++) {
        // Zero-filled with at most 31 bytes copied in, so the stored name ends in a zero.
        char name[32] = {};
        members[k].name.copy(name, 31);
        file.insert(file.end(), name, name + 32);
        putLE32(file, offset);
        putLE32(file, uint32_t(members[k].data.size()));
        putLE32(file, uint32_t(packed[k].size()));
        offset += uint32_t(packed[k].size());
    }
    for (const Bytes& p : packed)
        file.insert(file.end(), p.begin(), p.end());
    return file;
}

int writeBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 1;
    size_t wrote = fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes what is still buffered, so a full disk may show only here; both results have
    // to be good.
    int closed = fclose(f);
    return wrote == bytes.size() && closed == 0 ? 0 : 1;
}
