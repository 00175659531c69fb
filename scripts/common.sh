# Shared by play.sh and check.sh: installs the Debian packages the build needs and
# configures and builds one build folder.

# What building and playing the game needs.
PLAY_PACKAGES="g++ cmake make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libmodplug-dev zlib1g-dev"
# What the normal build's tests, the benchmarks and the package need besides.
TEST_PACKAGES="$PLAY_PACKAGES libgtest-dev libbenchmark-dev libsdl-gfx1.2-dev xmp
  desktop-file-utils appstream man-db groff lintian dpkg-dev file"
# Everything check.sh needs: clang for its own build and the fuzzing, with its sanitizer
# runtime (libclang-rt-dev names the release's own clang version: 14 on Debian 12, 19 on
# 13), and a virtual X screen for the real game's checks.
PACKAGES="$TEST_PACKAGES clang libclang-rt-dev
  xvfb xdotool x11-utils imagemagick python3"

# as_root COMMAND...: runs it as root, through sudo when not root already.
as_root() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

# remove_root DIR...: removes old or half-made roots and sysroots made here, never what is
# mounted in one: a mount left by an interrupted mmdebstrap (the host's /dev, say) would
# otherwise be emptied with it.
remove_root() {
    local dir
    for dir in "$@"; do
        [ -e "$dir" ] || continue
        if awk -v d="$dir" '$2 == d || index($2, d "/") == 1 { found = 1 } END { exit !found }' /proc/mounts; then
            echo "something is mounted under $dir: unmount it, then run again" >&2
            exit 1
        fi
        as_root rm -rf --one-file-system "$dir"
    done
}

# install_packages [PACKAGE...]: installs those of them (by default all of PACKAGES) that
# are missing.
install_packages() {
    local missing=""
    for p in ${*:-$PACKAGES}; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    # Another apt-get on the machine holds the lock for a while: wait for it.
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq $missing
}

# build DIR [cmake options...]
build() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}
