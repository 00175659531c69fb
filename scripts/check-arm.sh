#!/usr/bin/env bash
# Cross-builds the game for an ARM handheld and runs every test under qemu, then checks
# that the cross build's data is the same bytes as the native build's (build/run), and packs
# and checks the handheld port package (scripts/check-port.sh).
# Usage: scripts/check-arm.sh [arm64|armhf]        (arm64 when none is given)
#
# It installs what is missing (the cross compilers, qemu, mmdebstrap), makes a sysroot of
# the target's Debian packages in sysroots/<architecture> (kept for the next run; delete
# it to start afresh), lets the kernel start ARM programs through qemu (binfmt), builds in
# build-<architecture> and runs ctest there. JOBS sets the parallel jobs (all processors).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"

ARCH="${1:-arm64}"
case "$ARCH" in
    arm64) TRIPLET=aarch64-linux-gnu QEMU_ARCH=aarch64 ;;
    armhf) TRIPLET=arm-linux-gnueabihf QEMU_ARCH=arm ;;
    *) echo "usage: $0 [arm64|armhf]" >&2; exit 2 ;;
esac
JOBS="${JOBS:-$(nproc)}"
SYSROOT="$ROOT/sysroots/$ARCH"
BUILD="$ROOT/build-$ARCH"
NATIVE="$ROOT/build"
fail() { echo "check-arm: $*" >&2; exit 1; }

# --- The host's tools: the native build's, the cross compilers, qemu and mmdebstrap.
install_packages $PLAY_PACKAGES dpkg-dev lintian file "crossbuild-essential-$ARCH" qemu-user-static mmdebstrap

# --- The native data to compare with: the normal build's, else a build of the data alone.
if [ ! -f "$NATIVE/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$NATIVE" -DZESTREL_TESTS=OFF >/dev/null
fi
cmake --build "$NATIVE" -j "$JOBS" --target gamedata packaging_files

# --- The sysroot: the target's libraries and headers, from the host's own apt sources.
# The target's dev packages cannot be installed beside the host's (SDL 1.2's are not
# Multi-Arch), so they are unpacked into a folder of their own; nothing on the host changes.
GCC_MAJOR=$("$TRIPLET-g++" -dumpversion | cut -d. -f1)
SYSROOT_PACKAGES="libc6-dev,libstdc++-$GCC_MAJOR-dev,libsdl1.2-dev,libsdl-mixer1.2-dev,libmodplug-dev,zlib1g-dev,libgtest-dev,libbenchmark-dev,libsdl-gfx1.2-dev"
STAMP="$SYSROOT/.zestrel-sysroot"

apt_sources() {   # every file apt reads its package sources from (not only deb-src), one a line
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && grep -qE '^[[:space:]]*deb[[:space:]]' "$f" && echo "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && grep -qiE '^Types:(.*[[:space:]])?deb([[:space:]]|$)' "$f" && echo "$f"
    done
    return 0
}

# On a merged-/usr release (Debian 13) the packages hold /usr/lib alone, and /lib is a link
# that no package holds, which an extracted sysroot lacks: qemu would find no
# /lib/ld-linux-aarch64.so.1 there. Debian 12's packages still hold /lib, kept as it is.
merged_usr_links() {
    local dir
    for dir in bin sbin lib; do
        [ -e "$1/$dir" ] || [ ! -d "$1/usr/$dir" ] || ln -s "usr/$dir" "$1/$dir"
    done
}

# Absolute links (libz.so -> /lib/...) would lead out of the sysroot into the host, where
# the linker finds nothing and quietly takes the static library instead: make them
# relative to the link's own folder inside the sysroot.
relative_links() {
    local link target
    while IFS= read -r -d '' link; do
        target=$(readlink "$link")
        case "$link" in "$1/dev/"*) continue ;; esac
        ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$1$target")" "$link"
    done < <(find "$1" -type l -lname '/*' -print0)
}

# A package database of the sysroot for dpkg-shlibdeps, which works out the ARM package's
# dependencies (cpack -G DEB in the cross build): mmdebstrap's extract mode unpacks the
# packages without recording them. The files are listed where the host sees them, under
# the sysroot, since that is where dpkg-shlibdeps finds the libraries.
record_packages() {   # SYSROOT_NOW SYSROOT_FINAL
    local db="$1/.dpkg" deb pkg name tmp
    mkdir -p "$db/info" "$db/updates"
    echo 1 >"$db/info/format"   # names of Multi-Arch: same packages carry their architecture
    : >"$db/status"
    tmp=$(mktemp -d)
    for deb in "$1"/var/cache/apt/archives/*.deb; do
        pkg=$(dpkg-deb -f "$deb" Package)
        name=$pkg
        [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ] && name="$pkg:$(dpkg-deb -f "$deb" Architecture)"
        { dpkg-deb -f "$deb"; echo "Status: install ok installed"; echo; } >>"$db/status"
        dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^$' \
            | sed "s|^|$2|" >"$db/info/$name.list"
        rm -rf "${tmp:?}"/*
        dpkg-deb -e "$deb" "$tmp"
        for f in shlibs symbols; do
            [ -f "$tmp/$f" ] && cp "$tmp/$f" "$db/info/$name.$f"
        done
    done
    rm -rf "$tmp" "$1"/var/cache/apt/archives/*.deb
}

if [ ! -f "$STAMP" ] || [ "$(cat "$STAMP")" != "$SYSROOT_PACKAGES $SYSROOT" ]; then
    mapfile -t sources < <(apt_sources)
    [ "${#sources[@]}" -gt 0 ] || fail "no apt sources in /etc/apt/sources.list or /etc/apt/sources.list.d"
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    [ -n "$suite" ] || fail "no VERSION_CODENAME in /etc/os-release"
    echo "== sysroot for $ARCH ($suite, from ${sources[*]})"
    remove_root "$SYSROOT" "$SYSROOT.new"
    mkdir -p "$ROOT/sysroots"
    as_root mmdebstrap --quiet --variant=extract --mode=root --arch="$ARCH" --skip=cleanup/apt/cache \
        --include="$SYSROOT_PACKAGES" "$suite" "$SYSROOT.new" "${sources[@]}"
    as_root bash -c "$(declare -f merged_usr_links relative_links record_packages)
        merged_usr_links '$SYSROOT.new' && relative_links '$SYSROOT.new' && record_packages '$SYSROOT.new' '$SYSROOT'"
    [ -f "$SYSROOT.new/usr/lib/$TRIPLET/libz.so" ] || fail "the sysroot's libz.so leads nowhere"
    echo "$SYSROOT_PACKAGES $SYSROOT" | as_root tee "$SYSROOT.new/.zestrel-sysroot" >/dev/null
    as_root mv "$SYSROOT.new" "$SYSROOT"
fi

# --- binfmt: the tests start the game and the tools as programs of their own (death
# tests, the launcher), which only run if the kernel hands ARM programs to qemu. Where
# nothing did that at boot (no systemd, a container), do it here.
BINFMT=/proc/sys/fs/binfmt_misc
if [ ! -e "$BINFMT/register" ]; then
    as_root mount -t binfmt_misc binfmt_misc "$BINFMT" \
        || fail "cannot mount binfmt_misc: ARM programs started by the tests would not run"
fi
entry="$BINFMT/qemu-$QEMU_ARCH"
if [ ! -e "$entry" ]; then
    conf="/usr/lib/binfmt.d/qemu-$QEMU_ARCH.conf"
    [ -f "$conf" ] || fail "$conf is missing (qemu-user-static installs it)"
    grep -v '^[#;]' "$conf" | grep . | as_root tee "$BINFMT/register" >/dev/null \
        || fail "cannot register qemu-$QEMU_ARCH with binfmt_misc"
fi
head -1 "$entry" | grep -qx enabled || echo 1 | as_root tee "$entry" >/dev/null

# --- The cross build and its tests, each test program under qemu.
echo "== cross build for $ARCH in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$ARCH.cmake" >/dev/null
cmake --build "$BUILD" -j "$JOBS"
file "$BUILD/run/zestrel" | grep -q "ELF.*ARM" || fail "$BUILD/run/zestrel is not an ARM program: $(file -b "$BUILD/run/zestrel")"

# On arm64 the scalers' vectors are NEON: its instructions are in their objects, and the
# scaler tests run on a path of that name.
if [ "$ARCH" = arm64 ]; then
    neon=$(for object in "$BUILD"/CMakeFiles/zestrel_core.dir/src/gfx/scaler*.cpp.o; do
        "$TRIPLET-objdump" -d "$object"; done | grep -cE '\sv[0-9]+\.(16b|8h|4s)' || true)
    [ "$neon" -ge 100 ] || fail "the scalers hold only $neon NEON instructions"
    cases=$(QEMU_LD_PREFIX="$SYSROOT" "$BUILD/Scaling_test" --gtest_list_tests | grep -cE '_neon( |$)' || true)
    [ "$cases" -gt 0 ] || fail "the scaler tests have no NEON cases"
    echo "check-arm: the scalers hold $neon NEON instructions; $cases scaler test cases run on them"
fi

echo "== tests under qemu ($ARCH)"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS")

# --- The same bytes as the native build: the game's data, the test level and the icons.
echo "== data of $ARCH against the native build"
differ=0
for f in run/data/gfx.qma run/data/music.qma run/data/sound.qma run/data/levels.bin run/test.bin \
    packaging/zestrel-{16,32,48,64,128,256}.png; do
    if cmp -s "$NATIVE/$f" "$BUILD/$f"; then
        echo "same  $(sha256sum "$BUILD/$f" | cut -c1-16)  $f"
    else
        echo "DIFFERS  $f"
        differ=1
    fi
done
[ "$differ" -eq 0 ] || fail "the $ARCH build's data differs from the native build's"

# --- The package for an ARM handheld, its dependencies worked out from its binaries.
echo "== package for $ARCH"
(cd "$BUILD" && rm -f zestrel_*.deb && cpack -G DEB >/dev/null)
debs=("$BUILD"/zestrel_*_"$ARCH".deb)
[ -f "${debs[0]}" ] || fail "cpack made no zestrel_*_$ARCH.deb"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
for lib in libsdl1.2debian libsdl-mixer1.2 libmodplug1 zlib1g libc6 libstdc++6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "the package's Depends lacks $lib: $depends"
done
lintian --fail-on error --tag-display-limit 0 "${debs[0]}"
echo "check-arm: ${debs[0]##*/}: Depends: $depends"

# --- The package for the handhelds' port managers, and its launcher under qemu.
echo "== handheld port package for $ARCH"
"$ROOT/scripts/check-port.sh" "$ARCH"
echo "check-arm: $ARCH passed"
