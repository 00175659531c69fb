#include "app/random.h"

#include <cstdint>

namespace {

// An additive lagged Fibonacci generator of 31 words, x[i] = x[i-31] + x[i-3], seeded by
// a multiplicative congruential one, its first 310 numbers thrown away.
constexpr int DEGREE = 31, SEPARATION = 3, DISCARDED = 310;

uint32_t state[DEGREE];
int front = SEPARATION, rear = 0;
bool seeded = false;

uint32_t next()
{
    state[front] += state[rear];
    uint32_t result = state[front] >> 1;
    front = (front + 1) % DEGREE;
    rear = (rear + 1) % DEGREE;
    return result;
}

}  // namespace

void gameSeed(unsigned seed)
{
    int32_t word = seed == 0 ? 1 : int32_t(seed);
    state[0] = uint32_t(word);
    for (int i = 1; i < DEGREE; i++) {
        // 16807 * word % (2^31 - 1) without overflow (Schrage's method).
        int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        state[i] = uint32_t(word);
    }
    front = SEPARATION;
    rear = 0;
    for (int i = 0; i < DISCARDED; i++)
        next();
    seeded = true;
}

int gameRand()
{
    if (!seeded)
        gameSeed(1);
    return int(next());
}
