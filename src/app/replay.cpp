#include "app/replay.h"

#include "app/random.h"
#include "app/screens.h"
#include "game/board.h"
#include "game/gameloop.h"
#include "game/levels.h"
#include "game/savegame.h"
#include "gfx/gfx_sdl.h"
#include "store/config.h"
#include "store/hiscores.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

ReplayMode replayMode = REPLAY_OFF;
uint32_t replayTick = 0;
long replayFirstDifference = -1;
long replayPictureDifference = -1;
bool replayStoppedEarly = false;

namespace {

// Record kinds in the stream, each a byte followed by its fields.
enum Record : uint8_t {
    REC_TICK = 0x01,         // an input poll begins; the state is as at the last hash
    REC_TICK_STATE = 0x02,   // an input poll begins; u32 hash of the state, which changed
    REC_CLOCK = 0x03,        // zigzag varint: the reading less the one before
    REC_SKIP = 0x04,         // the pacer skipped this frame (a shown one has no record)
    REC_MUSIC_ON = 0x05,     // the music player's answer changed to "playing"
    REC_MUSIC_OFF = 0x06,    // ... to "not playing"
    REC_PICTURE = 0x07,      // u32 hash of the picture in the back buffer
    REC_AWAY = 0x08,         // the player looked away (a poll that saw none has no record)
    REC_KEY_DOWN = 0x10,     // varint key symbol, varint modifiers
    REC_KEY_UP = 0x11,
    REC_MOUSE_DOWN = 0x12,   // button byte, varint x, varint y (320x240 coordinates)
    REC_MOUSE_UP = 0x13,
    REC_JOY_AXIS = 0x14,     // axis byte, zigzag varint value
    REC_JOY_HAT = 0x15,      // value byte
    REC_JOY_DOWN = 0x16,     // button byte
    REC_JOY_UP = 0x17,
    REC_QUIT = 0x18,
    REC_ACTIVE = 0x19,       // gain byte, state byte
    REC_END = 0xFF,          // varint ticks, u32 hash of the end state; last in the stream
};

constexpr char MAGIC[4] = { 'Z', 'R', 'P', 'L' };
constexpr size_t HEADER_SIZE = 16;   // magic, version, 3 zero bytes, raw size, packed size
constexpr size_t CRC_SIZE = 4;
constexpr uint32_t MAX_SWITCHES = 64;
constexpr uint32_t MAX_SWITCH_LENGTH = 256;

const char* const startFileNames[REPLAY_FILE_COUNT][2] = {
    { "zestrel", "cfg" }, { "hiscores", "dat" }, { "savegame", "dat" }, { nullptr, nullptr },
};

// The run in progress.
Replay current;
size_t playAt = 0;                 // play: the next record
uint32_t lastClock = 0;
uint32_t lastStateHash = 0;
bool haveStateHash = false;
int musicAnswer = -1;              // the last answer kept or handed out, -1 before the first
bool playEnded = false;            // play: the stream is spent or left; the game is closed
std::string recordPath;
std::string scratchFolder;         // play: the folder the run works in
std::string homeFolder;            // play: the folder to go back to

// --- Encoding ------------------------------------------------------------------------

void putByte(std::vector<uint8_t>& out, uint8_t b)
{
    out.push_back(b);
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; k++)
        out.push_back(uint8_t(v >> (8 * k)));
}

void putVarint(std::vector<uint8_t>& out, uint32_t v)
{
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

uint32_t zigzag(int32_t v)
{
    return (uint32_t(v) << 1) ^ uint32_t(v >> 31);
}

int32_t unzigzag(uint32_t v)
{
    return int32_t(v >> 1) ^ -int32_t(v & 1);
}

void putBytes(std::vector<uint8_t>& out, const std::string& s)
{
    putVarint(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A reader over bytes that never reads past its end.
struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;

    bool left(size_t n) { ok = ok && size_t(end - at) >= n; return ok; }
    uint8_t byte() { return left(1) ? *at++ : 0; }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; k++)
            v |= uint32_t(byte()) << (8 * k);
        return v;
    }
    uint32_t varint()
    {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b = byte();
            if (shift == 28 && b > 0x0F)
                ok = false;   // more than 32 bits
            v |= uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80) || !ok)
                return v;
        }
        ok = false;
        return 0;
    }
    std::string bytes(uint32_t most)
    {
        uint32_t n = varint();
        if (n > most || !left(n)) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        return s;
    }
};

uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Walks one record's fields; false if they do not fit or make no sense.
bool skipRecord(Reader& r, uint8_t kind)
{
    switch (kind) {
    case REC_TICK: case REC_SKIP: case REC_MUSIC_ON: case REC_MUSIC_OFF: case REC_QUIT: case REC_AWAY:
        return true;
    case REC_TICK_STATE: case REC_PICTURE: r.u32(); return r.ok;
    case REC_CLOCK: r.varint(); return r.ok;
    case REC_KEY_DOWN: case REC_KEY_UP: r.varint(); r.varint(); return r.ok;
    case REC_MOUSE_DOWN: case REC_MOUSE_UP:
        r.byte();
        return r.varint() < uint32_t(SCREEN_W) && r.varint() < uint32_t(SCREEN_H) && r.ok;
    case REC_JOY_AXIS: r.byte(); r.varint(); return r.ok;
    case REC_JOY_HAT: case REC_JOY_DOWN: case REC_JOY_UP: r.byte(); return r.ok;
    case REC_ACTIVE: r.byte(); r.byte(); return r.ok;
    default: return false;
    }
}

// The stream's records up to its end record, which must close it; fills ticks and hash.
std::string checkStream(Replay* replay)
{
    Reader r{ replay->stream.data(), replay->stream.data() + replay->stream.size() };
    uint32_t ticks = 0;
    while (r.left(1)) {
        size_t offset = size_t(r.at - replay->stream.data());
        uint8_t kind = r.byte();
        if (kind == REC_END) {
            replay->ticks = r.varint();
            replay->endHash = r.u32();
            if (!r.ok || r.at != r.end || replay->ticks != ticks)
                return "damaged (its end record does not close it)";
            return "";
        }
        if (kind == REC_TICK || kind == REC_TICK_STATE)
            ticks++;
        if (!skipRecord(r, kind))
            return "damaged (a record at byte " + std::to_string(offset) + " makes no sense)";
    }
    return "damaged (it ends before its end record)";
}

std::vector<uint8_t> encodeBody(const Replay& replay)
{
    std::vector<uint8_t> body;
    putVarint(body, replay.seed);
    putVarint(body, uint32_t(replay.switches.size()));
    for (const std::string& s : replay.switches)
        putBytes(body, s);
    for (int id = 0; id < REPLAY_FILE_COUNT; id++) {
        putByte(body, replay.hasFile[id] ? 1 : 0);
        if (replay.hasFile[id])
            putBytes(body, replay.files[id]);
    }
    body.insert(body.end(), replay.stream.begin(), replay.stream.end());
    return body;
}

std::string decodeBody(const std::vector<uint8_t>& body, Replay* out)
{
    Reader r{ body.data(), body.data() + body.size() };
    out->seed = r.varint();
    uint32_t count = r.varint();
    if (!r.ok || count > MAX_SWITCHES)
        return "damaged (its switches do not read)";
    for (uint32_t k = 0; k < count && r.ok; k++)
        out->switches.push_back(r.bytes(MAX_SWITCH_LENGTH));
    for (int id = 0; id < REPLAY_FILE_COUNT && r.ok; id++) {
        uint8_t present = r.byte();
        if (present > 1)
            r.ok = false;
        out->hasFile[id] = present == 1;
        if (out->hasFile[id])
            out->files[id] = r.bytes(REPLAY_MAX_FILE);
    }
    if (!r.ok)
        return "damaged (its starting files do not read)";
    out->stream.assign(r.at, r.end);
    return checkStream(out);
}

}  // namespace

std::vector<uint8_t> encodeReplay(const Replay& replay)
{
    std::vector<uint8_t> body = encodeBody(replay);
    uLongf packedSize = compressBound(uLong(body.size()));
    std::vector<uint8_t> out(HEADER_SIZE + packedSize + CRC_SIZE);
    if (compress2(out.data() + HEADER_SIZE, &packedSize, body.data(), uLong(body.size()), 9) != Z_OK)
        return {};
    out.resize(HEADER_SIZE + packedSize);
    memcpy(out.data(), MAGIC, 4);
    out[4] = REPLAY_VERSION;
    std::vector<uint8_t> sizes;
    putU32(sizes, uint32_t(body.size()));
    putU32(sizes, uint32_t(packedSize));
    memcpy(out.data() + 8, sizes.data(), 8);
    uint32_t crc = uint32_t(crc32(0, out.data(), uInt(out.size())));
    putU32(out, crc);
    return out;
}

std::string decodeReplay(const uint8_t* data, size_t size, Replay* out)
{
    *out = Replay();
    if (size < 4 || memcmp(data, MAGIC, 4) != 0)
        return "not a replay file";
    if (size < HEADER_SIZE + CRC_SIZE)
        return "truncated";
    if (data[4] != REPLAY_VERSION || data[5] || data[6] || data[7])
        return "a replay of version " + std::to_string(data[4]) + "; this game reads version " +
               std::to_string(REPLAY_VERSION);
    uint32_t rawSize = readU32(data + 8);
    uint32_t packedSize = readU32(data + 12);
    if (packedSize > size - HEADER_SIZE - CRC_SIZE)
        return "truncated";
    if (packedSize < size - HEADER_SIZE - CRC_SIZE)
        return "damaged (bytes follow its end)";
    size_t crcAt = HEADER_SIZE + packedSize;
    if (uint32_t(crc32(0, data, uInt(crcAt))) != readU32(data + crcAt))
        return "damaged (its checksum does not match)";
    if (rawSize > REPLAY_MAX_STREAM)
        return "too large";
    std::vector<uint8_t> body(rawSize);
    uLongf unpacked = rawSize;
    if (uncompress(body.data(), &unpacked, data + HEADER_SIZE, packedSize) != Z_OK || unpacked != rawSize)
        return "damaged (its body does not unpack)";
    std::string why = decodeBody(body, out);
    if (!why.empty())
        *out = Replay();
    return why;
}

// --- State hashes ----------------------------------------------------------------------

namespace {

struct Fnv {
    uint32_t h = 2166136261u;
    void add(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t k = 0; k < n; k++)
            h = (h ^ b[k]) * 16777619u;
    }
    void add(int32_t v) { add(&v, sizeof v); }
    void add(const char* s) { add(s, strlen(s) + 1); }
};

int currentStage()
{
    if (!currentSource)
        return -2;
    if (currentSource == testLevel)
        return TEST_LEVEL;
    return int((currentSource - levels) / LEVEL_RECORD_SIZE);
}

}  // namespace

uint32_t replayStateHash()
{
    Fnv f;
    for (const auto& row : currentLevel)
        for (int cell : row)
            f.add(cell);
    f.add(score);
    f.add(lives);
    f.add(currentStage());
    f.add(saved);
    f.add(cursorX);
    f.add(cursorY);
    f.add(movesUsed);
    f.add(activeScreen ? activeScreen : "");
    for (const HiscoreEntry& e : hiscores) {
        f.add(e.name);
        f.add(int32_t(e.kind));
        f.add(e.score);
    }
    return f.h;
}

uint32_t replayPictureHash(SDL_Surface* surface)
{
    Fnv f;
    if (!surface || SDL_LockSurface(surface) != 0)
        return 0;
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; y++) {
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; x++) {
            Uint32 pixel = 0;
            memcpy(&pixel, row + x * bytes, size_t(bytes));   // little-endian machines only
            Uint8 r, g, b;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            uint16_t p565 = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            f.add(&p565, 2);
        }
    }
    SDL_UnlockSurface(surface);
    return f.h;
}

// --- Files -----------------------------------------------------------------------------

namespace {

// The whole of a regular file, without ever waiting on a special one. -1 when it is
// missing or not a regular file, -2 when it is larger than most.
int readRegularFile(const std::string& path, std::string* out, size_t most)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    if (size_t(st.st_size) > most) {
        close(fd);
        return -2;
    }
    out->clear();
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 && out->size() <= most)
        out->append(buf, size_t(n));
    close(fd);
    return n < 0 || out->size() > most ? -1 : 0;
}

bool writeWholeFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

std::string startFilePath(int id)
{
    if (id == REPLAY_TESTLEVEL)
        return TEST_LEVEL_FILE;
    const char* path = filename(configFolder, startFileNames[id][0], startFileNames[id][1]);
    return path ? path : "";
}

int keepStartFiles(bool playsTestLevel)
{
    for (int id = 0; id < REPLAY_FILE_COUNT; id++) {
        if (id == REPLAY_TESTLEVEL && !playsTestLevel)
            continue;
        std::string path = startFilePath(id);
        int got = readRegularFile(path, &current.files[id], REPLAY_MAX_FILE);
        if (got == -2) {
            fprintf(stderr, "zestrel: cannot record: %s is larger than %zu bytes\n", path.c_str(),
                    REPLAY_MAX_FILE);
            return -1;
        }
        current.hasFile[id] = got == 0;
    }
    return 0;
}

void leaveScratchFolder()
{
    if (scratchFolder.empty())
        return;
    if (chdir(homeFolder.c_str()) != 0)
        fprintf(stderr, "zestrel: cannot go back to %s: %s\n", homeFolder.c_str(), strerror(errno));
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder, ignored);   // links are removed, not followed
    scratchFolder.clear();
}

// A fresh folder holding the replay's starting files and links to the game's data, so
// that the run reads nothing of the player's and writes nowhere that stays.
int enterScratchFolder()
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return -1;
    homeFolder = cwd;
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zestrel-replay-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return -1;
    scratchFolder = name.data();
    atexit(leaveScratchFolder);   // also after a fatal error
    std::string data = homeFolder + (homeFolder.back() == '/' ? "data" : "/data");
    if (symlink(data.c_str(), (scratchFolder + "/data").c_str()) != 0 || chdir(scratchFolder.c_str()) != 0)
        return -1;
    for (int id = 0; id < REPLAY_FILE_COUNT; id++) {
        if (!current.hasFile[id])
            continue;
        std::string path = startFilePath(id);
        std::error_code ignored;   // the player's folder, where it is not the working folder
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (!writeWholeFile(path, current.files[id].data(), current.files[id].size()))
            return -1;
    }
    return 0;
}

int loadReplayFile(const char* path)
{
    std::string bytes;
    if (readRegularFile(path, &bytes, REPLAY_MAX_STREAM) != 0) {
        fprintf(stderr, "zestrel: cannot read the replay %s\n", path);
        return -1;
    }
    std::string why = decodeReplay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &current);
    if (!why.empty()) {
        fprintf(stderr, "zestrel: the replay %s is %s\n", path, why.c_str());
        return -1;
    }
    return 0;
}

void resetRun()
{
    current = Replay();
    playAt = 0;
    lastClock = 0;
    lastStateHash = 0;
    haveStateHash = false;
    musicAnswer = -1;
    playEnded = false;
    replayTick = 0;
    replayFirstDifference = -1;
    replayPictureDifference = -1;
    replayStoppedEarly = false;
}

}  // namespace

int replayStart(ReplayMode mode, const char* path, const std::vector<std::string>& switches)
{
    resetRun();
    replayMode = REPLAY_OFF;
    if (mode == REPLAY_RECORD) {
        current.switches = switches;
        bool playsTestLevel = false;
        for (const std::string& s : switches)
            playsTestLevel = playsTestLevel || s == "-t";
        if (keepStartFiles(playsTestLevel) != 0)
            return -1;
        recordPath = path;
    } else if (mode == REPLAY_PLAY) {
        if (loadReplayFile(path) != 0)
            return -1;
        if (enterScratchFolder() != 0) {
            fprintf(stderr, "zestrel: cannot make a folder to replay in: %s\n", strerror(errno));
            leaveScratchFolder();
            return -1;
        }
    }
    // The run's draws start where a fresh process's would, and a replay's where its did.
    gameSeed(current.seed);
    replayMode = mode;
    return 0;
}

bool replayUsesTestLevel()
{
    for (const std::string& s : current.switches)
        if (s == "-t")
            return true;
    return false;
}

// --- Recording ---------------------------------------------------------------------------

namespace {

std::vector<uint8_t>& stream()
{
    return current.stream;
}

int finishRecording()
{
    putByte(stream(), REC_END);
    putVarint(stream(), replayTick);
    putU32(stream(), replayStateHash());
    std::vector<uint8_t> bytes = encodeReplay(current);
    if (bytes.empty() || !writeWholeFile(recordPath, bytes.data(), bytes.size())) {
        fprintf(stderr, "zestrel: cannot write the replay %s: %s\n", recordPath.c_str(), strerror(errno));
        return 2;
    }
    return 0;
}

void keepPollBegins()
{
    uint32_t hash = replayStateHash();
    if (!haveStateHash || hash != lastStateHash) {
        putByte(stream(), REC_TICK_STATE);
        putU32(stream(), hash);
    } else {
        putByte(stream(), REC_TICK);
    }
    lastStateHash = hash;
    haveStateHash = true;
    if (replayTick % REPLAY_PICTURE_TICKS == 0 && screen) {
        putByte(stream(), REC_PICTURE);
        putU32(stream(), replayPictureHash(screen));
    }
}

}  // namespace

void replayKeepEvent(const SDL_Event& event)
{
    if (replayMode != REPLAY_RECORD)
        return;
    std::vector<uint8_t>& out = stream();
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        putByte(out, event.type == SDL_KEYDOWN ? REC_KEY_DOWN : REC_KEY_UP);
        putVarint(out, uint32_t(event.key.keysym.sym));
        putVarint(out, uint32_t(event.key.keysym.mod));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int x, y;   // kept on the 320x240 screen, so a replay shown at another zoom clicks the same
        windowToScreen(event.button.x, event.button.y, &x, &y);
        putByte(out, event.type == SDL_MOUSEBUTTONDOWN ? REC_MOUSE_DOWN : REC_MOUSE_UP);
        putByte(out, event.button.button);
        putVarint(out, uint32_t(x));
        putVarint(out, uint32_t(y));
        break;
    }
    case SDL_JOYAXISMOTION:
        putByte(out, REC_JOY_AXIS);
        putByte(out, event.jaxis.axis);
        putVarint(out, zigzag(event.jaxis.value));
        break;
    case SDL_JOYHATMOTION:
        putByte(out, REC_JOY_HAT);
        putByte(out, event.jhat.value);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        putByte(out, event.type == SDL_JOYBUTTONDOWN ? REC_JOY_DOWN : REC_JOY_UP);
        putByte(out, event.jbutton.button);
        break;
    case SDL_QUIT:
        putByte(out, REC_QUIT);
        break;
    case SDL_ACTIVEEVENT:
        putByte(out, REC_ACTIVE);
        putByte(out, event.active.gain);
        putByte(out, event.active.state);
        break;
    default:
        break;   // motion and the rest change nothing the game keeps
    }
}

// --- Playing back ----------------------------------------------------------------------

namespace {

uint8_t nextKind()
{
    return playAt < current.stream.size() ? current.stream[playAt] : uint8_t(REC_END);
}

Reader readerAtNext()
{
    return Reader{ current.stream.data() + playAt + 1, current.stream.data() + current.stream.size() };
}

void moveTo(const Reader& r)
{
    playAt = size_t(r.at - current.stream.data());
}

void noteDifference()
{
    if (replayFirstDifference < 0) {
        replayFirstDifference = long(replayTick);
        fprintf(stderr, "zestrel: the replay departs from the recorded run at tick %lu\n",
                static_cast<unsigned long>(replayTick));
    }
}

// The run no longer follows the stream (or has spent it): from now on the game gets live
// answers and a close request at every poll.
void endPlayback()
{
    if (!playEnded && nextKind() != REC_END)
        noteDifference();
    playEnded = true;
}

void checkPollBegins()
{
    uint8_t kind = nextKind();
    if (kind != REC_TICK && kind != REC_TICK_STATE) {
        endPlayback();
        return;
    }
    Reader r = readerAtNext();
    if (kind == REC_TICK_STATE)
        lastStateHash = r.u32();
    moveTo(r);
    if (replayStateHash() != lastStateHash)
        noteDifference();
    if (nextKind() == REC_PICTURE) {
        Reader p = readerAtNext();
        uint32_t hash = p.u32();
        moveTo(p);
        if (replayPictureDifference < 0 && replayPictureHash(screen) != hash) {
            replayPictureDifference = long(replayTick);
            fprintf(stderr, "zestrel: the replay's picture differs from the recorded one at tick %lu\n",
                    static_cast<unsigned long>(replayTick));
        }
    }
}

// The player's own input ends a replay shown on screen: a key, a click, a pad button, a close.
void watchLiveEvents()
{
    SDL_Event live;
    while (SDL_PollEvent(&live)) {
        bool stops = live.type == SDL_KEYDOWN || live.type == SDL_MOUSEBUTTONDOWN ||
                     live.type == SDL_JOYBUTTONDOWN || live.type == SDL_QUIT;
        if (stops && !replayStoppedEarly && !playEnded) {
            replayStoppedEarly = true;
            playEnded = true;
            fprintf(stderr, "zestrel: replay stopped at tick %lu\n", static_cast<unsigned long>(replayTick));
        }
    }
}

SDL_Event quitRequest()
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    return e;
}

SDL_Event eventFrom(uint8_t kind, Reader& r)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    switch (kind) {
    case REC_KEY_DOWN: case REC_KEY_UP:
        e.type = kind == REC_KEY_DOWN ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = kind == REC_KEY_DOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLKey(r.varint());
        e.key.keysym.mod = SDLMod(r.varint());
        break;
    case REC_MOUSE_DOWN: case REC_MOUSE_UP:
        e.type = kind == REC_MOUSE_DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.type = e.type;
        e.button.button = r.byte();
        e.button.state = kind == REC_MOUSE_DOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = Uint16(int(r.varint()) * videoZoom + videoLeft);
        e.button.y = Uint16(int(r.varint()) * videoZoom + videoTop);
        break;
    case REC_JOY_AXIS:
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = r.byte();
        e.jaxis.value = Sint16(unzigzag(r.varint()));
        break;
    case REC_JOY_HAT:
        e.type = SDL_JOYHATMOTION;
        e.jhat.value = r.byte();
        break;
    case REC_JOY_DOWN: case REC_JOY_UP:
        e.type = kind == REC_JOY_DOWN ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.button = r.byte();
        e.jbutton.state = kind == REC_JOY_DOWN ? SDL_PRESSED : SDL_RELEASED;
        break;
    case REC_ACTIVE:
        e.type = SDL_ACTIVEEVENT;
        e.active.gain = r.byte();
        e.active.state = r.byte();
        break;
    default:
        e.type = SDL_QUIT;
        break;
    }
    return e;
}

bool isEventRecord(uint8_t kind)
{
    return kind >= REC_KEY_DOWN && kind <= REC_ACTIVE;
}

bool quitHandedOut = false;   // play, once ended: one close request a poll

}  // namespace

void replayPollBegins()
{
    if (replayMode == REPLAY_OFF)
        return;
    replayTick++;
    if (replayMode == REPLAY_RECORD) {
        keepPollBegins();
        return;
    }
    quitHandedOut = false;
    if (!playEnded)
        checkPollBegins();
}

int replayEvent(SDL_Event* event)
{
    watchLiveEvents();
    if (playEnded) {
        if (quitHandedOut)
            return 0;
        quitHandedOut = true;
        *event = quitRequest();
        return 1;
    }
    uint8_t kind = nextKind();
    if (!isEventRecord(kind))
        return 0;
    Reader r = readerAtNext();
    *event = eventFrom(kind, r);
    moveTo(r);
    return 1;
}

uint32_t replayClock(uint32_t live)
{
    if (replayMode == REPLAY_RECORD) {
        putByte(stream(), REC_CLOCK);
        putVarint(stream(), zigzag(int32_t(live - lastClock)));
        lastClock = live;
        return live;
    }
    if (replayMode != REPLAY_PLAY || playEnded)
        return replayMode == REPLAY_PLAY ? lastClock : live;
    if (nextKind() != REC_CLOCK) {
        endPlayback();
        return lastClock;
    }
    Reader r = readerAtNext();
    lastClock += uint32_t(unzigzag(r.varint()));
    moveTo(r);
    return lastClock;
}

int replayFrameShown(int shown)
{
    if (replayMode == REPLAY_RECORD) {
        if (!shown)
            putByte(stream(), REC_SKIP);
        return shown;
    }
    if (replayMode != REPLAY_PLAY || playEnded)
        return shown;
    if (nextKind() == REC_SKIP) {
        playAt++;
        return 0;
    }
    return 1;
}

int replayMusicPlaying(int live)
{
    if (replayMode == REPLAY_RECORD) {
        if (live != musicAnswer)
            putByte(stream(), live ? REC_MUSIC_ON : REC_MUSIC_OFF);
        musicAnswer = live;
        return live;
    }
    if (replayMode != REPLAY_PLAY || playEnded)
        return live;
    uint8_t kind = nextKind();
    if (kind == REC_MUSIC_ON || kind == REC_MUSIC_OFF) {
        musicAnswer = kind == REC_MUSIC_ON;
        playAt++;
    }
    return musicAnswer < 0 ? 0 : musicAnswer;
}

bool replayLookedAway(bool live)
{
    if (replayMode == REPLAY_RECORD) {
        if (live)
            putByte(stream(), REC_AWAY);
        return live;
    }
    if (replayMode != REPLAY_PLAY || playEnded)
        return live;
    if (nextKind() != REC_AWAY)
        return false;
    playAt++;
    return true;
}

int replayFinish()
{
    ReplayMode mode = replayMode;
    replayMode = REPLAY_OFF;
    if (mode == REPLAY_RECORD)
        return finishRecording();
    if (mode != REPLAY_PLAY)
        return 0;
    // The pictures are compared on the way and said apart: the state is what must be the
    // same everywhere, and a browser's SDL may blend a pixel differently.
    bool atEnd = nextKind() == REC_END && !replayStoppedEarly;
    bool same = atEnd && replayTick == current.ticks && replayStateHash() == current.endHash &&
                replayFirstDifference < 0;
    leaveScratchFolder();
    if (replayStoppedEarly) {
        printf("Replay stopped early, at tick %lu of %lu.\n", static_cast<unsigned long>(replayTick),
               static_cast<unsigned long>(current.ticks));
        return 0;
    }
    if (same) {
        printf("Replay ended in the recorded state (%lu ticks).\n", static_cast<unsigned long>(replayTick));
        return 0;
    }
    printf("Replay did NOT end in the recorded state (first difference at tick %ld).\n",
           replayFirstDifference >= 0 ? replayFirstDifference : long(replayTick));
    return 2;
}
