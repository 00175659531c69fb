/*
 * Supplies a test level whose 160 board bytes are all zero.
 */
#include "content/members.h"

Bytes testLevelBytes() { return Bytes(160, 0); }
