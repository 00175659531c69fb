#!/usr/bin/env bash
# Builds the game with Debian 13's compiler and libraries and runs its whole test suite
# there: in Debian 13 SDL 1.2 is sdl12-compat (SDL 1.2 over SDL2), GCC is 14, Google
# Benchmark 1.9 and AppStream 1.0, so this is also the run of every test on sdl12-compat.
# Usage: scripts/check-debian13.sh
#
# It installs what is missing (mmdebstrap, bubblewrap), makes a Debian 13 root in
# sysroots/debian13 from this machine's own apt sources with the suite renamed (kept for
# the next run while its package list and sources are the same; delete it to renew it),
# then builds in build-debian13 inside that root, warnings as errors, and runs ctest
# there. The root is mounted read-only with a /dev, /proc and /tmp of its own and no
# network; only the clone is writable. On Debian 13 itself the normal build already is
# this run, and the step is skipped. JOBS sets the parallel jobs (all processors).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"

SUITE=trixie
ROOTFS="$ROOT/sysroots/debian13"
JOBS="${JOBS:-$(nproc)}"
fail() { echo "check-debian13: $*" >&2; exit 1; }

host_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$host_suite" ] || fail "no VERSION_CODENAME in /etc/os-release"
if [ "$host_suite" = "$SUITE" ]; then
    echo "check-debian13: this machine is Debian 13: its normal build was this run"
    exit 0
fi
install_packages mmdebstrap bubblewrap

# The machine's own deb entries with its release's suites renamed to Debian 13's
# (bookworm, bookworm-updates, bookworm-security -> trixie, trixie-updates,
# trixie-security); entries of other suites (a vendor's "stable", say) are left out.
# deb822 files (*.sources) give deb822 stanzas, one-line files one-line entries.
derived_sources() {   # FORMAT: sources | list
    local f
    if [ "$1" = sources ]; then
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            awk -v from="$host_suite" -v to="$SUITE" '
                function flush() {
                    if (deb && suites != "") printf "%sSuites:%s\n\n", body, suites
                    body = ""; suites = ""; deb = 0
                }
                /^[[:space:]]*#/ { next }
                /^[[:space:]]*$/ { flush(); next }
                {
                    field = tolower($1)
                    if (field == "types:") {
                        for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1
                        body = body "Types: deb\n"
                    } else if (field == "suites:") {
                        for (i = 2; i <= NF; i++)
                            if ($i == from || index($i, from "-") == 1)
                                suites = suites " " to substr($i, length(from) + 1)
                    } else body = body $0 "\n"
                }
                END { flush() }' "$f"
        done
    else
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] || continue
            awk -v from="$host_suite" -v to="$SUITE" '
                $1 != "deb" { next }
                {
                    i = 2
                    if ($2 ~ /^\[/) while (i <= NF && $i !~ /\]$/) i++
                    s = i + 2          # the suite follows the options and the address
                    if ($s == from || index($s, from "-") == 1) {
                        $s = to substr($s, length(from) + 1)
                        print
                    }
                }' "$f"
        done
    fi
}

PACKAGES_13=$(echo $TEST_PACKAGES | tr ' ' ',')
SOURCES_DIR=$(mktemp -d)
trap 'rm -rf "$SOURCES_DIR"' EXIT
derived_sources sources >"$SOURCES_DIR/debian13.sources"
derived_sources list >"$SOURCES_DIR/debian13.list"
sources=()
for f in "$SOURCES_DIR"/debian13.{sources,list}; do [ -s "$f" ] && sources+=("$f"); done
[ "${#sources[@]}" -gt 0 ] || fail "no deb entries of $host_suite in /etc/apt/sources.list or /etc/apt/sources.list.d"
STAMP_TEXT="$PACKAGES_13 $(cat "${sources[@]}" | sha256sum | cut -c1-16)"

if [ ! -f "$ROOTFS/.zestrel-root" ] || [ "$(cat "$ROOTFS/.zestrel-root")" != "$STAMP_TEXT" ]; then
    echo "== Debian 13 root in $ROOTFS (from $(cat "${sources[@]}" | grep -hiE '^(URIs|deb)' | sort -u | tr '\n' ' '))"
    remove_root "$ROOTFS" "$ROOTFS.new"
    mkdir -p "$ROOT/sysroots"
    # /src is where the clone appears inside.
    as_root mmdebstrap --quiet --variant=apt --mode=root --include="$PACKAGES_13" \
        --customize-hook='mkdir -p "$1/src"' "$SUITE" "$ROOTFS.new" "${sources[@]}"
    echo "$STAMP_TEXT" | as_root tee "$ROOTFS.new/.zestrel-root" >/dev/null
    as_root mv "$ROOTFS.new" "$ROOTFS"
fi

# inside COMMAND: runs it in the root, the clone at /src. Root runs it without a user
# namespace of its own: there only root would be mapped, and the tests that play as an
# ordinary player could not take nobody's uid.
[ "$(id -u)" -eq 0 ] && USER_NS=() || USER_NS=(--unshare-user)
inside() {
    bwrap --ro-bind "$ROOTFS" / --dev /dev --proc /proc --perms 1777 --tmpfs /tmp \
        --bind "$ROOT" /src --chdir /src --die-with-parent --clearenv "${USER_NS[@]}" \
        --unshare-ipc --unshare-pid --unshare-net --unshare-uts --unshare-cgroup-try \
        --setenv PATH /usr/sbin:/usr/bin:/sbin:/bin --setenv HOME /tmp --setenv LANG C.UTF-8 \
        "$@"
}

echo "== build in build-debian13 with $(inside g++ --version | head -1)," \
    "SDL $(inside pkg-config --modversion sdl) ($(inside dpkg-query -W -f='${Package} ${Version}' libsdl1.2debian))"
inside cmake -S /src -B /src/build-debian13 -DZESTREL_TESTS=ON \
    -DCMAKE_CXX_FLAGS=-Werror -DCMAKE_C_FLAGS=-Werror >/dev/null
inside cmake --build /src/build-debian13 -j "$JOBS"
echo "== tests in Debian 13"
inside bash -c "cd /src/build-debian13 && ctest --output-on-failure -j $JOBS"
echo "check-debian13: passed"
