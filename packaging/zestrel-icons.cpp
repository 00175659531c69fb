// zestrel-icons -- writes the desktop icon at every icon theme size as OUTDIR/zestrel-N.png.
// Usage: zestrel-icons OUTDIR
#include "content/pictures/icon_art.h"
#include "content/writers/png.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: zestrel-icons OUTDIR\n");
        return 2;
    }
    int failed = 0;
    for (int size : ICON_SIZES) {
        std::string path = std::string(argv[1]) + "/zestrel-" + std::to_string(size) + ".png";
        if (writeBytes(path, encodePng(iconPicture(size))) != 0) {
            fprintf(stderr, "zestrel-icons: cannot write %s\n", path.c_str());
            failed = 1;
        }
    }
    return failed;
}
