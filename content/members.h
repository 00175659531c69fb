#pragma once
// members -- what each generator contributes to the game's data.
#include "content/writers/qma_writer.h"

std::vector<QmaMember> gfxMembers();     // the game's pictures, "name.bmp"
std::vector<QmaMember> makerMembers();   // the maker's emblem and logo, "qm-*.bmp"
std::vector<QmaMember> soundMembers();   // the sound effects, "name.wav"
std::vector<QmaMember> musicMembers();   // the tracker modules, "name.mod"
Bytes testLevelBytes();                  // test.bin: the 160 board bytes of one level
