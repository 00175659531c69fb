#include "store/hiscores.h"
#include <cstring>
HiscoreEntry hiscores[HISCORE_COUNT];
void loadHiscores(int) { for (int i = 0; i < HISCORE_COUNT; i++) { strcpy(hiscores[i].name, "NOBODY"); hiscores[i].score = 1000 - 100 * i; } }
int saveHiscores(int score, const char* name) { int i = 9; while (i > 0 && hiscores[i-1].score < score) { hiscores[i] = hiscores[i-1]; i--; } memset(hiscores[i].name, 0, 9); strncpy(hiscores[i].name, name, 8); hiscores[i].score = score; return i; }
