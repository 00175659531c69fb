/*
 * Adds no pictures to gfx.qma, since the returned list is empty.
 */
#include "content/members.h"

std::vector<QmaMember> makerMembers() { return {}; }
