/*
 * Returns an empty list, for which main.cpp writes no music.qma.
 */
#include "content/members.h"

std::vector<QmaMember> musicMembers() { return {}; }
