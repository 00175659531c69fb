/*
 * Reports a fatal error and exits; a null detail prints as empty text.
 */
#include "app/debug.h"

#include <cstdio>
#include <cstdlib>

void error(const char* message, const char* detail)
{
    fprintf(stderr, "%s: %s\n", message, detail ? detail : "");
    fflush(stderr);
    exit(1);
}
