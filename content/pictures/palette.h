#pragma once
// palette -- the one colour palette every generated picture is painted with.
#include <cstdint>
#include <iterator>

struct Rgb {
    uint8_t r, g, b;
    constexpr bool operator==(const Rgb&) const = default;
};

// Transparent pixels of keyed pictures. No palette colour may round to it in 16 bits.
constexpr Rgb KEY_MAGENTA = {255, 0, 255};

// The pixel value a colour takes on a 16-bit (5-6-5) display.
constexpr uint16_t to565(Rgb c)
{
    return uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// Ramps run from dark to light; a ramp's neighbours are its darker and lighter shades,
// which outlines and bevels use so an object is edged in its own hue.
enum PalColour : uint8_t {
    C_INK, C_SHADOW, C_GREY, C_SILVER, C_CREAM, C_WHITE,
    C_LEAF_0, C_LEAF_1, C_LEAF_2, C_LEAF_3, C_LEAF_4, C_LEAF_5,
    C_MOSS_0, C_MOSS_1, C_MOSS_2, C_MINT,
    C_SKY_0, C_SKY_1, C_SKY_2, C_SKY_3,
    C_WATER_0, C_WATER_1, C_WATER_2,
    C_NIGHT_0, C_NIGHT_1, C_NIGHT_2,
    C_DUSK_0, C_DUSK_1, C_DUSK_2, C_DUSK_3,
    C_SUN_0, C_SUN_1, C_ORANGE_0, C_ORANGE_1, C_RED_0, C_RED_1,
    C_WOOD_0, C_WOOD_1, C_WOOD_2, C_WOOD_3, C_SAND,
    C_PINK_0, C_PINK_1, C_VIOLET_0, C_VIOLET_1, C_GLOW,
    C_WINE, C_OCHRE, C_CORAL, C_PLUM,
    C_SAGE_0, C_SAGE_1, C_KHAKI_0, C_KHAKI_1, C_MAUVE_0, C_MAUVE_1, C_SLATE_0, C_SLATE_1,
    C_SAGE_MID, C_SAGE_TOP, C_KHAKI_MID, C_KHAKI_TOP, C_MAUVE_MID, C_MAUVE_TOP, C_SLATE_MID, C_SLATE_TOP,
    PAL_COUNT
};

struct PalEntry {
    Rgb rgb;
    PalColour darker, lighter;   // the next shades for outlines and highlights
};

constexpr PalEntry palette[] = {
    //  r    g    b    darker      lighter
    {{ 22,  18,  38}, C_INK,      C_SHADOW  },   // C_INK: outlines of the night, text shadow
    {{ 50,  42,  72}, C_INK,      C_GREY    },   // C_SHADOW
    {{118, 112, 138}, C_SHADOW,   C_SILVER  },   // C_GREY
    {{190, 188, 208}, C_GREY,     C_WHITE   },   // C_SILVER
    {{255, 244, 212}, C_SAND,     C_WHITE   },   // C_CREAM
    {{255, 255, 255}, C_SILVER,   C_WHITE   },   // C_WHITE
    {{ 12,  40,  32}, C_INK,      C_LEAF_1  },   // C_LEAF_0: deepest shade of the jungle
    {{ 22,  66,  42}, C_LEAF_0,   C_LEAF_2  },   // C_LEAF_1
    {{ 34, 102,  48}, C_LEAF_1,   C_LEAF_3  },   // C_LEAF_2
    {{ 60, 142,  52}, C_LEAF_2,   C_LEAF_4  },   // C_LEAF_3
    {{110, 182,  58}, C_LEAF_3,   C_LEAF_5  },   // C_LEAF_4
    {{178, 222,  84}, C_LEAF_4,   C_CREAM   },   // C_LEAF_5: sunlit leaf edges
    {{ 26,  78,  80}, C_LEAF_0,   C_MOSS_1  },   // C_MOSS_0: far, hazy foliage
    {{ 48, 120, 110}, C_MOSS_0,   C_MOSS_2  },   // C_MOSS_1
    {{ 94, 164, 138}, C_MOSS_1,   C_MINT    },   // C_MOSS_2
    {{156, 214, 186}, C_MOSS_2,   C_WHITE   },   // C_MINT
    {{ 74, 136, 214}, C_WATER_1,  C_SKY_1   },   // C_SKY_0: high sky
    {{112, 178, 238}, C_SKY_0,    C_SKY_2   },   // C_SKY_1
    {{164, 214, 248}, C_SKY_1,    C_SKY_3   },   // C_SKY_2
    {{214, 238, 252}, C_SKY_2,    C_WHITE   },   // C_SKY_3: haze at the horizon
    {{ 24,  62, 120}, C_NIGHT_1,  C_WATER_1 },   // C_WATER_0
    {{ 40, 104, 170}, C_WATER_0,  C_WATER_2 },   // C_WATER_1
    {{ 70, 160, 200}, C_WATER_1,  C_SKY_2   },   // C_WATER_2
    {{ 12,  18,  50}, C_INK,      C_NIGHT_1 },   // C_NIGHT_0
    {{ 28,  38,  86}, C_NIGHT_0,  C_NIGHT_2 },   // C_NIGHT_1
    {{ 54,  62, 128}, C_NIGHT_1,  C_VIOLET_0},   // C_NIGHT_2
    {{ 74,  44, 104}, C_NIGHT_1,  C_DUSK_1  },   // C_DUSK_0: evening violet
    {{150,  70, 124}, C_DUSK_0,   C_DUSK_2  },   // C_DUSK_1
    {{228, 112, 112}, C_DUSK_1,   C_DUSK_3  },   // C_DUSK_2
    {{250, 170, 110}, C_DUSK_2,   C_SUN_0   },   // C_DUSK_3: the glow above the river
    {{255, 240, 150}, C_SUN_1,    C_CREAM   },   // C_SUN_0
    {{255, 208,  60}, C_ORANGE_0, C_SUN_0   },   // C_SUN_1
    {{244, 146,  38}, C_ORANGE_1, C_SUN_1   },   // C_ORANGE_0
    {{200,  90,  28}, C_WOOD_1,   C_ORANGE_0},   // C_ORANGE_1
    {{226,  58,  48}, C_RED_1,    C_ORANGE_0},   // C_RED_0
    {{140,  28,  40}, C_WOOD_0,   C_RED_0   },   // C_RED_1
    {{ 50,  28,  22}, C_INK,      C_WOOD_1  },   // C_WOOD_0: bark in shade
    {{ 92,  54,  34}, C_WOOD_0,   C_WOOD_2  },   // C_WOOD_1
    {{140,  90,  50}, C_WOOD_1,   C_WOOD_3  },   // C_WOOD_2
    {{190, 138,  80}, C_WOOD_2,   C_SAND    },   // C_WOOD_3
    {{228, 196, 130}, C_WOOD_3,   C_CREAM   },   // C_SAND
    {{255, 152, 188}, C_PINK_1,   C_CREAM   },   // C_PINK_0: blossoms
    {{206,  72, 118}, C_RED_1,    C_PINK_0  },   // C_PINK_1
    {{ 92,  70, 168}, C_NIGHT_2,  C_VIOLET_1},   // C_VIOLET_0
    {{156, 126, 226}, C_VIOLET_0, C_SILVER  },   // C_VIOLET_1
    {{224, 255, 136}, C_LEAF_5,   C_WHITE   },   // C_GLOW: fireflies
    {{ 98,  18,  46}, C_INK,      C_RED_1   },   // C_WINE: edges of red fruit
    {{160, 100,  20}, C_WOOD_1,   C_ORANGE_0},   // C_OCHRE: edges of yellow fruit
    {{255, 124, 104}, C_RED_0,    C_PINK_0  },   // C_CORAL: lit red
    {{ 52,  24,  78}, C_INK,      C_VIOLET_0},   // C_PLUM: edges of violet fruit
    // The grounds of the board clearings, one pair (ground, its lit part) per mood: mid
    // tones, light enough for the fruits' dark outlines to stand 3:1 off them.
    {{104, 137, 114}, C_MOSS_1,   C_SAGE_1  },   // C_SAGE_0: morning
    {{116, 149, 125}, C_SAGE_0,   C_MINT    },   // C_SAGE_1
    {{124, 134,  94}, C_LEAF_2,   C_KHAKI_1 },   // C_KHAKI_0: noon
    {{136, 146, 104}, C_KHAKI_0,  C_LEAF_5  },   // C_KHAKI_1
    {{150, 116, 142}, C_DUSK_1,   C_MAUVE_1 },   // C_MAUVE_0: dusk
    {{162, 128, 154}, C_MAUVE_0,  C_PINK_0  },   // C_MAUVE_1
    {{110, 124, 166}, C_NIGHT_2,  C_SLATE_1 },   // C_SLATE_0: night
    {{122, 136, 178}, C_SLATE_0,  C_SILVER  },   // C_SLATE_1
    // Between and above each pair: the clearings' middles, lit edges and the grain of
    // their ground, so a clearing is shaded in four steps, never darker than its ground.
    {{107, 140, 116}, C_SAGE_0,   C_SAGE_1  },   // C_SAGE_MID
    {{124, 158, 132}, C_SAGE_1,   C_MINT    },   // C_SAGE_TOP
    {{127, 137,  96}, C_KHAKI_0,  C_KHAKI_1 },   // C_KHAKI_MID
    {{145, 155, 111}, C_KHAKI_1,  C_LEAF_5  },   // C_KHAKI_TOP
    {{153, 119, 145}, C_MAUVE_0,  C_MAUVE_1 },   // C_MAUVE_MID
    {{170, 136, 162}, C_MAUVE_1,  C_PINK_0  },   // C_MAUVE_TOP
    {{113, 127, 169}, C_SLATE_0,  C_SLATE_1 },   // C_SLATE_MID
    {{130, 144, 186}, C_SLATE_1,  C_SILVER  },   // C_SLATE_TOP
};
static_assert(std::size(palette) == PAL_COUNT);

constexpr Rgb pal(PalColour c) { return palette[c].rgb; }

namespace palette_checks {
constexpr bool allDistinctAndKeySafe()
{
    for (int i = 0; i < PAL_COUNT; i++) {
        if (to565(palette[i].rgb) == to565(KEY_MAGENTA))
            return false;
        for (int j = 0; j < i; j++)
            if (to565(palette[i].rgb) == to565(palette[j].rgb))
                return false;
    }
    return true;
}
}  // namespace palette_checks
static_assert(palette_checks::allDistinctAndKeySafe(),
              "palette colours must differ in 16 bits and never become the key");
