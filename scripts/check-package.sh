#!/usr/bin/env bash
# Builds the Debian package from a finished build folder and checks it: the files it
# holds, the dependencies worked out from the binaries, that apt could install it, and
# that lintian finds no error in it.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)

cd "$BUILD"
rm -f zestrel_*.deb
cpack -G DEB
debs=(zestrel_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "check-package: expected one zestrel_*.deb, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "== $deb"
dpkg-deb -I "$deb"

listing=$(dpkg-deb -c "$deb")
echo "$listing"
missing=0
for f in usr/games/zestrel usr/games/zestrel-levels usr/lib/games/zestrel/zestrel \
    usr/share/games/zestrel/data/gfx.qma usr/share/games/zestrel/data/music.qma \
    usr/share/games/zestrel/data/sound.qma usr/share/games/zestrel/data/levels.bin \
    usr/share/games/zestrel/test.bin usr/share/applications/zestrel.desktop \
    usr/share/metainfo/org.zestrel.Zestrel.metainfo.xml \
    usr/share/man/man6/zestrel.6.gz usr/share/man/man6/zestrel-levels.6.gz \
    usr/share/doc/zestrel/copyright usr/share/doc/zestrel/changelog.gz \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/zestrel.png; do
    grep -q " \./$f\$" <<<"$listing" || { echo "check-package: the package lacks /$f"; missing=1; }
done
for f in usr/games/zestrel usr/games/zestrel-levels usr/lib/games/zestrel/zestrel; do
    grep -q "^-rwxr-xr-x root/root .* \./$f\$" <<<"$listing" || { echo "check-package: /$f is not an executable owned by root"; missing=1; }
done
[ "$missing" -eq 0 ]

# The library dependencies come from the binaries (dpkg-shlibdeps), not from a list.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl1.2debian libsdl-mixer1.2 libmodplug1 zlib1g libc6 libstdc++6; do
    grep -q "\b$lib\b" <<<"$depends" || { echo "check-package: Depends lacks $lib: $depends"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || { echo "check-package: section is not games"; exit 1; }

# apt resolves every dependency (a simulation: the machine is left as it is).
apt-get install --simulate "./$deb" >/dev/null || { echo "check-package: apt cannot install $deb"; exit 1; }

# Errors fail; warnings are shown. Lintian refuses nothing for running as root.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "check-package: $deb is fine"
