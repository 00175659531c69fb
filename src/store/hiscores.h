#pragma once
// TEMPORARY stand-in until the hiscore module lands.
#include <cstdint>
constexpr int HISCORE_COUNT = 10;
struct HiscoreEntry { char name[9]; unsigned char kind; unsigned char unused[2]; int32_t score; };
extern HiscoreEntry hiscores[HISCORE_COUNT];
void loadHiscores(int flag);
int saveHiscores(int score, const char* name);
