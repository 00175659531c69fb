#pragma once
// config -- the user folder, the composition of every per-user file path, and the
// configuration file zestrel.cfg: volumes, the control mapping and the music mixer
// settings.
//
// zestrel.cfg is plain text, one "key=value\n" line each, written in this order:
//   mus_volume sfx_volume                      0..100, anything else reads as 100
//   j_jump j_pause j_start j_up j_down j_left j_right
//                                              pad buttons; negative keeps the current one
//   k_jump k_pause k_start k_up k_down k_left k_right
//                                              SDL key symbols; a..z written as the letter
//   mpFlagsOVERSAMPLING mpResamplingMode mpFlagsNOISE_REDUCTION mpFlagsREVERB
//   mpReverbDepth mpReverbDelay mpFlagsMEGABASS mpBassAmount mpBassRange
//   mpFlagsSURROUND mpSurroundDepth mpSurroundDelay
//                                              mpFlags bits as 0 or 1 (1 sets the bit, 0
//                                              never clears it), the rest clamped
// Reading is forgiving: keys count wherever they appear in the text, junk is ignored.
#include <cstdio>

constexpr int FNAME_BUF_SIZE = 1024;
constexpr int CONFIG_MAX_BYTES = 64 * 1024;   // text read from zestrel.cfg; the rest is ignored

extern char* configFolder;   // "./", written once by getConfigFolder; null if allocation failed
extern char fname_buf[FNAME_BUF_SIZE];   // the last path composed by filename

// Start-up, first thing: allocates "./" into configFolder and returns it (null on failure).
char* getConfigFolder();
// Composes "./<folder>/<name>.<extension>" ("./<name>.<extension>" for a null folder)
// into fname_buf and returns it; valid until the next call. Null when it does not fit.
const char* filename(const char* folder, const char* name, const char* extension);

// Start-up, right after resetDefaultControls: applies zestrel.cfg over the current
// settings. A missing or unreadable file (a FIFO or a device too) changes nothing; an action whose key is absent
// or is not a key symbol keeps its current key.
void loadConfig();
// Options page, when left after a change: replaces zestrel.cfg with the current
// settings. 0 when the new file is in place, -1 when it could not be written (reported
// on standard error; the old file, if any, is untouched).
int dumpConfig();
// One keyboard line: "k_<name>=<letter>\n" for a..z, else "k_<name>=<number>\n".
void dumpKey(const char* name, int key, FILE* file);
