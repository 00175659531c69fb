// zestrel-icons -- writes the desktop icon at every icon theme size as OUTDIR/zestrel-N.png,
// and the web app's larger icons, whole enlargements of drawn ones so that they stay crisp.
// Usage: zestrel-icons OUTDIR
#include "content/pictures/icon_art.h"
#include "content/writers/png.h"

#include <cstdio>
#include <string>

namespace {

struct Enlargement {
    int size, from;   // the icon of size `size` is the one of size `from`, enlarged
};
constexpr Enlargement webIcons[] = {{192, 64}, {512, 256}};

Canvas enlarge(const Canvas& c, int factor)
{
    Canvas big = makeCanvas(c.w * factor, c.h * factor, KEY_MAGENTA);
    for (int y = 0; y < big.h; y++)
        for (int x = 0; x < big.w; x++)
            big.px[size_t(y) * size_t(big.w) + size_t(x)] = pixelAt(c, x / factor, y / factor);
    return big;
}

int write(const std::string& folder, int size, const Canvas& picture)
{
    std::string path = folder + "/zestrel-" + std::to_string(size) + ".png";
    if (writeBytes(path, encodePng(picture)) == 0)
        return 0;
    fprintf(stderr, "zestrel-icons: cannot write %s\n", path.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: zestrel-icons OUTDIR\n");
        return 2;
    }
    int failed = 0;
    for (int size : ICON_SIZES)
        failed |= write(argv[1], size, iconPicture(size));
    for (const Enlargement& e : webIcons)
        failed |= write(argv[1], e.size, enlarge(iconPicture(e.from), e.size / e.from));
    return failed;
}
