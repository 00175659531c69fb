/*
 * Returns an empty list, so this source contributes no members.
 */
#include "content/members.h"

std::vector<QmaMember> gfxMembers() { return {}; }
