#include "scenes/bganims.h"

#include "audio/sound.h"

namespace {

constexpr int JUMP_ANIM = 3;

}  // namespace

int curLionAnim = 4, curLionFrame = 0, curLionLoop = 1, curLionCount = 10;
int sleepTime = 0;
int curTotemWait = 0, curTotemAnim = 0, curTotemFrame = 0, curTotemCount = 12, curTotemLoop = 1;
int curSunAnim = 0, curSunCount = 1;
int birdAnimWait = 0;
int animFlower[FLOWER_COUNT][FLOWER_FIELDS];
int waitingBirds[WAITING_BIRDS][PERCH_FIELDS];
int flowerUp = 0;

void setLionAnim(int anim)
{
    if (anim < 0 || anim >= LION_ANIM_COUNT)
        return;
    curLionAnim = anim;
    curLionFrame = 0;
    curLionLoop = lionAnims[anim].loops;
    if (anim != JUMP_ANIM && lionSfx[anim] != -1)
        playSFX(lionSfx[anim]);
}
