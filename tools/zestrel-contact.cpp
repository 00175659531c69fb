// zestrel-contact -- writes a contact sheet of every generated picture as one BMP, so
// the art can be looked at: each picture under its name and size, transparent pixels
// as a grey checkerboard, small pictures also enlarged, strips with their frame
// numbers, mock-ups of the title, game and maker screens, and a page of both fruit sets
// on every mood's clearing as players with each kind of colour blindness see them.
// Usage: zestrel-contact OUT.bmp [DIR]   (with DIR, also every picture and mock-up
// on its own as DIR/name.bmp)
#include "content/pictures/vision.h"
#include "content/writers/bmp.h"
#include "content/members.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

namespace {

// The width is fixed; Placer adds height as rows fill up.
constexpr int SHEET_W = 1040;
constexpr int MARGIN = 10;
constexpr int ZOOM = 3;                        // enlargement of small pictures
// Both limits are inclusive and both must hold. The widest small picture takes 176 * 3 = 528
// pixels enlarged, which fits the sheet.
constexpr int SMALL_W = 176, SMALL_H = 100;    // what counts as small

const Rgb SHEET_BG = {40, 44, 52};
const Rgb LABEL = {255, 255, 255};
const Rgb CHECK_A = {150, 150, 150}, CHECK_B = {110, 110, 110};

// Cell sizes of the sprite strips, for numbering their frames.
struct StripCells {
    // Compared with the picture's name without its extension.
    const char* name;
    int w, h;
};
constexpr StripCells strips[] = {
    {"fruitanim", 16, 16}, {"fruitanim2", 16, 16}, {"lionanim", 32, 32}, {"totem", 32, 48},
    {"sunanim", 64, 64}, {"options_vert", 32, 32}, {"birds", 16, 16}, {"birds2", 16, 16},
    {"flowers", 16, 16}, {"flowers2", 16, 16}, {"butterfly", 16, 16},
    {"font", 8, 8}, {"fontbig", 16, 16},
};

// Keyed by name without extension. The fonts are looked up here too, so text can be drawn only
// once main has filled the map.
std::map<std::string, Canvas> pictures;
// Keeps the members' own order for the sheet, as the map sorts by name.
std::vector<std::string> order;

// Turns a BMP held in memory into a canvas, whatever its pixel depth; -1 means SDL could not read
// it, and out is then left alone.
int decodeMember(const QmaMember& m, Canvas& out)
{
    SDL_RWops* rw = SDL_RWFromConstMem(m.data.data(), int(m.data.size()));
    // The 1 makes SDL close rw, on failure as well.
    SDL_Surface* s = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!s)
        return -1;
    out = makeCanvas(s->w, s->h, KEY_MAGENTA);
    SDL_LockSurface(s);
    int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * bpp;
            uint32_t v = 0;
            // Copies just the pixel's own bytes; SDL_GetRGB then resolves masks or, for 8-bit
            // pictures, the palette.
            memcpy(&v, p, size_t(bpp));
            Rgb c;
            SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
            plot(out, x, y, c);
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return 0;
}

void drawText(Canvas& dst, const char* text, int x, int y, const char* fontName, int cell)
{
    // A missing font draws nothing, so a mock-up still comes out without its text.
    auto it = pictures.find(fontName);
    if (it == pictures.end())
        return;
    const Canvas& font = it->second;
    int columns = font.w / cell;
    for (const char* p = text; *p; p++, x += cell) {
        // Glyphs start at the space, code 32. 'A' is 65 - 32 = 33, which in a sheet 16 columns
        // wide is column 1 of row 2.
        int g = (unsigned char)*p - 32;
        // A character the font lacks is skipped, but the loop still advances x and leaves a gap of
        // one cell.
        if (g < 0 || g >= columns * (font.h / cell))
            continue;
        pasteKeyed(dst, cropCanvas(font, (g % columns) * cell, (g / columns) * cell, cell, cell), x, y);
    }
}

void drawCentred(Canvas& dst, const char* text, int y, const char* fontName, int cell, int ox, int oy)
{
    // Centres on x 160, the middle of a 320-pixel screen: "EXIT" in 16-pixel cells starts at 160 -
    // 4 * 8 = 128.
    drawText(dst, text, ox + 160 - int(strlen(text)) * (cell / 2), oy + y, fontName, cell);
}

// A picture at the given zoom with its key shown as a checkerboard.
void drawPicture(Canvas& dst, const Canvas& pic, int x, int y, int zoom)
{
    for (int j = 0; j < pic.h * zoom; j++)
        for (int i = 0; i < pic.w * zoom; i++) {
            // Integer division repeats each source pixel zoom times in both directions.
            Rgb p = pixelAt(pic, i / zoom, j / zoom);
            // i and j count enlarged pixels, so the checks stay 4 pixels wide at any zoom.
            if (p == KEY_MAGENTA)
                p = ((i / 4 + j / 4) & 1) ? CHECK_A : CHECK_B;
            plot(dst, x + i, y + j, p);
        }
}

void drawFrameNumbers(Canvas& dst, const Canvas& pic, int x, int y, int zoom, int cw, int ch)
{
    // A partial cell at the right or bottom edge gets no number.
    int columns = pic.w / cw, rows = pic.h / ch;
    const Rgb grid = {255, 255, 0};
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            paintFrame(dst, x + c * cw * zoom, y + r * ch * zoom, cw * zoom, ch * zoom, grid);
            char num[16];
            // Counts row by row from 0, the same index blitFrame takes, so a number read off the
            // sheet can be used there directly.
            snprintf(num, sizeof num, "%d", r * columns + c);
            drawText(dst, num, x + c * cw * zoom + 1, y + r * ch * zoom + 1, "font", 8);
        }
}

// Null when there is no such picture. The pointer stays good while other pictures are added, as
// map entries do not move.
const Canvas* find(const char* name)
{
    auto it = pictures.find(name);
    return it == pictures.end() ? nullptr : &it->second;
}

void blitIf(Canvas& dst, const char* name, int x, int y)
{
    if (const Canvas* p = find(name))
        pasteKeyed(dst, *p, x, y);
}

// Frame `index` of a strip cut in cells of w x h, pasted keyed (opaque strips have no key).
void blitFrame(Canvas& dst, const char* strip, int w, int h, int index, int x, int y, int rows = 0)
{
    const Canvas* p = find(strip);
    // A strip narrower than one cell would make columns zero and the division below fail.
    if (!p || p->w < w)
        return;
    int columns = p->w / w;
    // In a strip 128 pixels wide with 16x16 cells, index 13 is column 5 of row 1, cut at (80, 16).
    // A nonzero rows keeps only the top of the cell, which is how a stem gets cut off at the
    // ground.
    Canvas cell = cropCanvas(*p, (index % columns) * w, (index / columns) * h, w, rows ? rows : h);
    pasteKeyed(dst, cell, x, y);
}

// The scene and both boards as the game draws them, mid-pick, with every strip in use.
void mockScene(Canvas& s, int mood)
{
    // Odd moods use the second set of strips, so the four mock-ups together show both sets. mood
    // must be 0 to 3, since it also indexes tables of four below.
    const char* fruits = mood & 1 ? "fruitanim2" : "fruitanim";
    const char* birds = mood & 1 ? "birds2" : "birds";
    const char* flowers = mood & 1 ? "flowers2" : "flowers";
    if (mood == 0)
        blitFrame(s, "sunanim", 64, 64, 1, 192, 0);
    // Moods 0 to 3 give frames 0, 6, 12 and 3.
    blitFrame(s, "totem", 32, 48, mood % 3 * 5 + mood, 144, 192);
    const int lion[4][2] = {{4, 0}, {6, 1}, {3, 3}, {5, 5}};   // animation, frame
    // The strip has seven animations side by side and one row per frame: mood 1 takes animation 6,
    // frame 1, which is index 13.
    blitFrame(s, "lionanim", 32, 32, lion[mood][1] * 7 + lion[mood][0], 144, 175);
    // A flower still growing under an empty column of each board, and one in bloom.
    const int heights[2] = {40, 70};
    for (int k = 0; k < 2; k++) {
        // Both x values, 128 and 288, are column 7 of their board, counted from board edges at 16
        // and 176.
        int x = k == 0 ? 16 + 16 * 7 : 48 + 16 * 15, h = heights[k];
        blitFrame(s, flowers, 16, 16, k == 0 ? 0 : 4, x, 224 - h, k == 0 ? 16 : 0);
        int piece = 5;
        // Stacks the stem down to y 224, alternating pieces 5 and 6. At height 40 the first piece
        // is whole at y 200 and the second shows only 8 rows at y 216.
        for (int st = h - 16; st > 0; st -= 16, piece = 11 - piece)
            blitFrame(s, flowers, 16, 16, piece, x, 224 - st, st < 16 ? st : 16);
    }
    // Slot 1 stays empty; the others show frames 2, 7 and 3 at x 192, 224 and 240.
    for (int k = 0; k < 4; k++)
        if (k != 1)
            blitFrame(s, birds, 16, 16, (k & 1 ? 3 : 2) + (k == 2 ? 5 : 0), 192 + 16 * k, k < 2 ? 36 : 34);
    // Boards: a stacked pattern that leaves the right-most columns partly empty.
    for (int j = 0; j < 10; j++)
        for (int i = 0; i < 8; i++) {
            // Zero is an empty cell, 1 to 5 a fruit. Column 2 is filled from row 3 + 6 % 4 = 5
            // down, and in mood 0 its cell there is 1 + 29 % 5 = 5. Column 7 stays empty on both
            // boards, so the flowers remain visible.
            int v = (j >= 3 + (i * 3) % 4 && i < 7) ? 1 + (i * 7 + j * 3 + mood) % 5 : 0;
            int t = (j >= 4 + (i * 5) % 3 && i < 7) ? 1 + (i * 3 + j * 5) % 5 : 0;
            // Pasted before the fruit of the same cell, so the fruit lies on top.
            if (i == 3 && j == 7)
                blitFrame(s, fruits, 16, 16, 64 + mood, 16 + 16 * i, 64 + 16 * j);
            // Cell (4, 7) is left open for the morph frame pasted after the loops. Cell (1, 8)
            // takes a frame 8 to 32 further along the strip, depending on the mood.
            if (v && !(i == 4 && j == 7))
                blitFrame(s, fruits, 16, 16, v - 1 + (i == 1 && j == 8 ? 8 * (1 + mood % 4) : 0),
                          16 + 16 * i, 64 + 16 * j);
            if (t)
                blitFrame(s, fruits, 16, 16, t - 1, 176 + 16 * i, 64 + 16 * j);
        }
    // A morph under way beside the cursor, a piece in flight and the pick marker.
    const int morphFrame[4] = {62, 54, 46, 13};
    blitFrame(s, fruits, 16, 16, morphFrame[mood], 16 + 16 * 4, 64 + 16 * 7);
    blitFrame(s, fruits, 16, 16, 54, 16 + 16 * 4 + 10, 64 + 16 * 5);
    // Lands at (60, 180), 4 pixels left of and below the corner of cell (3, 7).
    blitFrame(s, fruits, 16, 16, 56 + mood, 16 * 3 + 12, 16 * 7 + 68);
    // One fruit of each kind between the boards, from frame 4 at y 62 down to frame 0 at y 158.
    for (int v = 5; v >= 1; v--)
        blitFrame(s, fruits, 16, 16, v - 1, 152, 62 + 24 * (5 - v));
    blitFrame(s, birds, 16, 16, mood < 2 ? 5 : 12, 60 + 40 * mood, 40 + 30 * mood);
}

// Layers one game screen back to front: background, scene, then the bar and texts, so the readouts
// cover whatever the scene puts there.
Canvas mockGame(int mood)
{
    Canvas s = makeCanvas(320, 240, Rgb{0, 0, 0});
    char bg[32];
    // Moods count from 0 but the backgrounds from 1.
    snprintf(bg, sizeof bg, "ingamebkg%d", mood + 1);
    blitIf(s, bg, 0, 0);
    mockScene(s, mood);
    blitIf(s, "timebar", 8, 8);
    // Cropping the fill to two thirds of its width shows the bar partly used.
    if (const Canvas* fill = find("timebar2"))
        pasteKeyed(s, cropCanvas(*fill, 0, 0, fill->w * 2 / 3, fill->h), 20, 20);
    // Without the bar picture a size of 176x24 keeps the layout in place; row is then max(32, 32)
    // = 32.
    int th = find("timebar") ? find("timebar")->h : 24, tw = find("timebar") ? find("timebar")->w : 176;
    int row = std::max(th + 8, 15 + 16 + 1);   // as the game: under the bar and the score digits
    drawText(s, "MOVE", 8, row, "font", 8);
    drawText(s, "03/12", 48, row, "font", 8);
    blitIf(s, "kitty", tw - 24 - 40, row);
    drawText(s, "3", tw - 8 - 40, row, "font", 8);
    drawText(s, "LIVES", tw + 8 - 40, row, "font", 8);
    drawText(s, "AT STAGE", 320 - 64 - 40, 6, "font", 8);
    drawText(s, "001", 288, 6, "font", 8);
    drawText(s, "001234", 216, 15, "fontbig", 16);
    drawText(s, "SCORE", 312 - 40, row, "font", 8);
    return s;
}

Canvas mockTitle()
{
    Canvas s = makeCanvas(320, 240, Rgb{0, 0, 0});
    const int offsets[] = {40, 80, 120};
    const char* layers[] = {"titbkgl0", "titbkgl1", "titbkgl2"};
    // Each layer starts left of the screen and repeats across it: with a width of 64 and an offset
    // of 80 the tiles begin at -16, 48, 112 and so on. Later layers cover earlier ones.
    for (int l = 0; l < 3; l++)
        if (const Canvas* p = find(layers[l]))
            for (int x = -(offsets[l] % p->w); x < 320; x += p->w)
                pasteKeyed(s, *p, x, 0);
    if (const Canvas* logo = find("logo"))
        pasteKeyed(s, *logo, (320 - logo->w) / 2, (240 - logo->h) / 2 - 56);
    const char* items[] = {"NEW GAME", "CONTINUE", "HISCORES", "OPTIONS", "EXIT"};
    for (int i = 0; i < 5; i++)
        drawCentred(s, items[i], 104 + 18 * i, "fontbig", 16, 0, 0);
    drawCentred(s, "ZESTREL V1.00.2", 208, "fontbig", 16, 0, 0);
    paintRect(s, 0, 194, 320, 1, Rgb{0, 0, 0});
    paintRect(s, 0, 205, 320, 1, Rgb{0, 0, 0});
    drawText(s, "THANKS FOR PLAYING --- and have fun", 0, 196, "font", 8);
    return s;
}

Canvas mockSplash()
{
    Canvas s = makeCanvas(320, 240, Rgb{0, 0, 0});
    if (const Canvas* v = find("qm-vaxo"))
        pasteKeyed(s, *v, 160 - v->w / 2, 100 - v->h / 2);
    // Placed by its bottom edge, so a logo of any height ends at y 180.
    if (const Canvas* l = find("qm-logo"))
        pasteKeyed(s, *l, (320 - l->w) / 2, 180 - l->h);
    return s;
}

Canvas mockGameOver()
{
    Canvas s = mockGame(2);
    // The game screen is halved in brightness before the picture and texts go on, which keeps
    // those at full strength.
    for (Rgb& p : s.px)
        p = {uint8_t(p.r / 2), uint8_t(p.g / 2), uint8_t(p.b / 2)};
    if (const Canvas* g = find("gameover"))
        pasteKeyed(s, *g, (320 - g->w) / 2, 48);
    drawCentred(s, "SCORE: 1234", 160, "fontbig", 16, 0, 0);
    drawCentred(s, "HIT ACTION BUTTON OR ANY KEY", 192, "font", 8, 0, 0);
    return s;
}

Canvas mockPause()
{
    Canvas s = mockGame(3);
    const Canvas* title = find("pause");
    int top = (title ? title->h : 40) + 16;
    const char* items[] = {"BACK TO GAME", "UNDO LAST MOVE", "RESTART LEVEL", "AUTO RESOLVE", "EXIT"};
    // The items not selected go on before the dimming and darken with the game; the selected one
    // and its marker are drawn after it and stay bright.
    for (int i = 1; i < 5; i++)
        drawText(s, items[i], 56, top + 8 + 32 * i, "fontbig", 16);
    for (Rgb& p : s.px)
        p = {uint8_t(p.r / 2), uint8_t(p.g / 2), uint8_t(p.b / 2)};
    if (title)
        pasteKeyed(s, *title, (320 - title->w) / 2, 8);
    drawText(s, ">", 0, top + 8, "fontbig", 16);
    drawText(s, items[0], 56, top + 8, "fontbig", 16);
    return s;
}

// Both fruit sets on a mood's clearing: the lit top-left corner (rows 0 and 1 of the left
// board) over the plain ground (rows 8 and 9), set 1 in the upper row of each, set 2 in
// the lower, seen with the given vision.
constexpr int WELL_TILE_W = 5 * 16, WELL_TILE_H = 4 * 16, WELL_TILE_GAP = 2;

Canvas fruitWellTile(int mood, int vision)
{
    Canvas t = makeCanvas(WELL_TILE_W, WELL_TILE_H, Rgb{0, 0, 0});
    char bg[32];
    snprintf(bg, sizeof bg, "ingamebkg%d", mood + 1);
    if (const Canvas* b = find(bg)) {
        pasteKeyed(t, cropCanvas(*b, 16, 64, WELL_TILE_W, 32), 0, 0);
        pasteKeyed(t, cropCanvas(*b, 16, 64 + 8 * 16, WELL_TILE_W, 32), 0, 32);
    }
    for (int half = 0; half < 2; half++)
        for (int set = 0; set < 2; set++)
            for (int k = 0; k < 5; k++)
                blitFrame(t, set ? "fruitanim2" : "fruitanim", 16, 16, k, 16 * k, 32 * half + 16 * set);
    for (Rgb& p : t.px)
        p = simulateVision(p, vision);
    return t;
}

// The four visions side by side at 1x, then at 3x, one band per mood.
Canvas fruitWellsPage()
{
    const int row1 = VISION_COUNT * (WELL_TILE_W + WELL_TILE_GAP);
    const int bandH = 10 + WELL_TILE_H + 6 + WELL_TILE_H * ZOOM + 12;
    Canvas page = makeCanvas(row1 * ZOOM + 2 * MARGIN, 14 + 4 * bandH, SHEET_BG);
    drawText(page, "fruit on the clearings: normal, protanopia, deuteranopia, tritanopia", MARGIN, 2, "font", 8);
    for (int mood = 0; mood < 4; mood++) {
        int y = 14 + mood * bandH;
        char label[64];
        snprintf(label, sizeof label, "mood %d at 1x and 3x", mood);
        drawText(page, label, MARGIN, y, "font", 8);
        for (int v = 0; v < VISION_COUNT; v++) {
            Canvas t = fruitWellTile(mood, v);
            drawPicture(page, t, MARGIN + v * (WELL_TILE_W + WELL_TILE_GAP), y + 10, 1);
            drawPicture(page, t, MARGIN + v * (WELL_TILE_W + WELL_TILE_GAP) * ZOOM, y + 16 + WELL_TILE_H, ZOOM);
        }
    }
    return page;
}

// Empty unless a DIR was given, which turns writeSingle off.
std::string singlesDir;

void writeSingle(const std::string& label, const Canvas& pic)
{
    if (singlesDir.empty())
        return;
    std::string name;
    // Everything but letters, digits and hyphens becomes an underscore, so labels must differ in
    // more than such characters to get separate files.
    for (char ch : label)
        name += (isalnum((unsigned char)ch) || ch == '-') ? ch : '_';
    writeBytes(singlesDir + "/" + name + ".bmp", encodeBmp(pic));
}

// Lays items out like words in a text: left to right, wrapping to a new row below the tallest item
// of the last one. It holds the caller's canvas by reference, so growth shows in main's sheet.
struct Placer {
    Canvas& sheet;
    int x = MARGIN, y = MARGIN, rowH = 0;

    void place(const std::string& label, const Canvas& pic, int zoom, const StripCells* cells,
               const std::string& single)
    {
        // A long label can be wider than its picture; 8 is the label font's cell width.
        int w = std::max(pic.w * zoom, int(label.size()) * 8);
        // The 12 extra rows are 10 for the label above the picture and 2 of space below.
        int h = pic.h * zoom + 12;
        if (x + w > sheet.w - MARGIN) {
            x = MARGIN;
            y += rowH + MARGIN;
            rowH = 0;
        }
        // Tested after the wrap, which may have moved y. On a 64-row sheet, a picture 100 high at
        // y 10 needs 122 rows, so the sheet grows to 132.
        if (y + h > sheet.h)
            grow(y + h + MARGIN);
        // Enlarged copies pass an empty name, so a picture is not written a second time.
        if (!single.empty())
            writeSingle(single, pic);
        drawText(sheet, label.c_str(), x, y, "font", 8);
        drawPicture(sheet, pic, x, y + 10, zoom);
        if (cells)
            drawFrameNumbers(sheet, pic, x, y + 10, zoom, cells->w, cells->h);
        x += w + MARGIN;
        rowH = std::max(rowH, h);
    }

    void grow(int height)
    {
        Canvas bigger = makeCanvas(sheet.w, height, SHEET_BG);
        // A plain copy works only because the width stays the same: the old rows are then the
        // first rows of the new canvas. The new height must not be smaller than the old.
        std::copy(sheet.px.begin(), sheet.px.end(), bigger.px.begin());
        sheet = bigger;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: zestrel-contact OUT.bmp [DIR]\n"
                        "Writes a contact sheet of every generated picture to OUT.bmp, and with DIR\n"
                        "also each picture and screen mock-up as DIR/name.bmp.\n";
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(usage, stdout);
        return 0;
    }
    // Anything else that looks like a switch is a mistake, not a file name to write.
    bool bad = argc != 2 && argc != 3;
    for (int i = 1; i < argc; i++)
        bad = bad || argv[i][0] == '-' || argv[i][0] == 0;
    if (bad) {
        fputs(usage, stderr);
        return 2;
    }
    if (argc == 3)
        singlesDir = argv[2];
    std::vector<QmaMember> members = gfxMembers();
    for (QmaMember& m : makerMembers())
        members.push_back(std::move(m));
    for (const QmaMember& m : members) {
        Canvas c;
        if (decodeMember(m, c) != 0) {
            fprintf(stderr, "zestrel-contact: %s does not decode: %s\n", m.name.c_str(), SDL_GetError());
            return 1;
        }
        std::string base = m.name.substr(0, m.name.rfind('.'));
        pictures[base] = c;
        order.push_back(base);
    }

    Canvas sheet = makeCanvas(SHEET_W, 64, SHEET_BG);
    Placer placer{sheet};
    for (const std::string& name : order) {
        const Canvas& pic = pictures[name];
        const StripCells* cells = nullptr;
        for (const StripCells& s : strips)
            if (name == s.name)
                cells = &s;
        char label[64];
        snprintf(label, sizeof label, "%s %dx%d", name.c_str(), pic.w, pic.h);
        placer.place(label, pic, 1, nullptr, name);
        // Strips always at 3x with their frame numbers, so every frame can be checked.
        if (cells || (pic.w <= SMALL_W && pic.h <= SMALL_H))
            placer.place(name + " x3", pic, ZOOM, cells, "");
    }
    for (int mood = 0; mood < 4; mood++)
        placer.place("game screen, mood " + std::to_string(mood), mockGame(mood), 1, nullptr,
                     "mock-game" + std::to_string(mood));
    placer.place("title menu", mockTitle(), 1, nullptr, "mock-title");
    placer.place("maker splash", mockSplash(), 1, nullptr, "mock-splash");
    placer.place("game over", mockGameOver(), 1, nullptr, "mock-gameover");
    placer.place("pause menu", mockPause(), 1, nullptr, "mock-pause");
    placer.place("game screen x3", mockGame(0), ZOOM, nullptr, "");
    placer.place("fruit on the clearings", fruitWellsPage(), 1, nullptr, "fruit-wells");

    if (writeBytes(argv[1], encodeBmp(sheet)) != 0) {
        fprintf(stderr, "zestrel-contact: cannot write %s\n", argv[1]);
        return 1;
    }
    printf("%s: %d pictures, %dx%d\n", argv[1], int(order.size()), sheet.w, sheet.h);
    return 0;
}
