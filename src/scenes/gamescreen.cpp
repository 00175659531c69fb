#include "scenes/gamescreen.h"

#include <cmath>

int tsin[512];
int tcos[512];

namespace {

bool fillSineTables()
{
    for (int i = 0; i < 512; i++) {
        double a = 2.0 * M_PI * i / 512.0;
        tsin[i] = int(std::sin(a) * 1024.0);
        tcos[i] = int(std::cos(a) * 1024.0);
    }
    return true;
}

const bool sineTablesReady = fillSineTables();

}  // namespace
