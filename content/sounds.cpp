/*
 * Supplies an empty list, so no sound member comes from here.
 */
#include "content/members.h"

std::vector<QmaMember> soundMembers() { return {}; }
