#include "content/pictures/vision.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct VisionRow {
    const char* name;
    double m[3][3];   // linear RGB in, linear RGB out
};

constexpr VisionRow visions[] = {
    {"normal",      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia",  {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                     {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia", {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                      {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",  {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                     {0.004733, 0.691367, 0.303900}}},
};
static_assert(std::size(visions) == VISION_COUNT);

uint8_t encode(double lin)
{
    lin = std::clamp(lin, 0.0, 1.0);
    double s = lin <= 0.0031308 ? lin * 12.92 : 1.055 * std::pow(lin, 1 / 2.4) - 0.055;
    return uint8_t(std::lround(s * 255));
}

}  // namespace

const char* visionName(int vision)
{
    return visions[std::clamp(vision, 0, VISION_COUNT - 1)].name;
}

double linearOf(uint8_t v)
{
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb simulateVision(Rgb c, int vision)
{
    const double (&m)[3][3] = visions[std::clamp(vision, 0, VISION_COUNT - 1)].m;
    const double in[3] = {linearOf(c.r), linearOf(c.g), linearOf(c.b)};
    uint8_t out[3];
    for (int i = 0; i < 3; i++)
        out[i] = encode(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2]);
    return {out[0], out[1], out[2]};
}

double luminanceOf(Rgb c)
{
    return 0.2126 * linearOf(c.r) + 0.7152 * linearOf(c.g) + 0.0722 * linearOf(c.b);
}

double lightnessOf(Rgb c)
{
    double y = luminanceOf(c);
    double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
    return 116 * f - 16;
}
