#!/usr/bin/env bash
# Installs the build into a staging folder as a package would (prefix /usr under
# DESTDIR), then checks the layout, validates the desktop entry, the AppStream metadata
# and the manual pages, and runs the installed launcher as a new player would.
# Usage: install_test.sh BUILD_DIR
# Every tool it uses is installed by the set-up; a missing one fails the test.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in desktop-file-validate appstreamcli man groff file gzip timeout; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing; the set-up (scripts/common.sh) installs it"; exit 1; }
done

# The launcher runs in clean environments, as a desktop would start it. A cross build's
# programs run under qemu, which finds the target's libraries through QEMU_LD_PREFIX:
# the clean environments keep that.
CLEAN_ENV=(env -i PATH="$PATH")
[ -n "${QEMU_LD_PREFIX:-}" ] && CLEAN_ENV+=(QEMU_LD_PREFIX="$QEMU_LD_PREFIX")

# A space in every path the launcher handles.
TMP=$(mktemp -d "${TMPDIR:-/tmp}/zestrel install.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
STAGE="$TMP/stage root"
DESTDIR="$STAGE" cmake --install "$BUILD" --prefix /usr >"$TMP/install.log" 2>&1 \
    || { cat "$TMP/install.log"; echo "FAIL: cmake --install"; exit 1; }
U="$STAGE/usr"

# --- Layout: every file a packaged game has, and nothing of the build's own.
expected=(
    games/zestrel games/zestrel-levels lib/games/zestrel/zestrel
    share/games/zestrel/data/gfx.qma share/games/zestrel/data/music.qma
    share/games/zestrel/data/sound.qma share/games/zestrel/data/levels.bin
    share/games/zestrel/test.bin
    share/applications/zestrel.desktop share/metainfo/org.zestrel.Zestrel.metainfo.xml
    share/man/man6/zestrel.6.gz share/man/man6/zestrel-levels.6.gz
    share/doc/zestrel/copyright share/doc/zestrel/changelog.gz
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/zestrel.png")
done
for f in "${expected[@]}"; do
    [ -f "$U/$f" ] || fail "not installed: /usr/$f"
done
(cd "$U" && find . -type f | sed 's|^\./||' | sort) >"$TMP/installed"
printf '%s\n' "${expected[@]}" | sort >"$TMP/expected"
extra=$(comm -23 "$TMP/installed" "$TMP/expected")
[ -z "$extra" ] || fail "installed but not expected: $extra"
for f in games/zestrel games/zestrel-levels lib/games/zestrel/zestrel; do
    [ -x "$U/$f" ] || fail "not executable: /usr/$f"
done
for f in data/gfx.qma data/music.qma data/sound.qma data/levels.bin test.bin; do
    cmp -s "$BUILD/run/$f" "$U/share/games/zestrel/$f" || fail "installed $f differs from the build's"
done
[ "$failures" -eq 0 ] && pass "layout"

# --- Icons: real PNG files of their folder's size, with an alpha channel.
for size in 16 32 48 64 128 256; do
    what=$(file -b "$U/share/icons/hicolor/${size}x${size}/apps/zestrel.png")
    case "$what" in
        "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced") ;;
        *) fail "icon ${size}: $what" ;;
    esac
done
# Drawn the same on every run.
mkdir -p "$TMP/icons again"
"$BUILD/zestrel-icons" "$TMP/icons again" || fail "zestrel-icons failed"
for size in 16 32 48 64 128 256; do
    cmp -s "$TMP/icons again/zestrel-$size.png" "$U/share/icons/hicolor/${size}x${size}/apps/zestrel.png" \
        || fail "icon $size differs between two runs of the generator"
done
pass "icons"

# --- Desktop entry and AppStream metadata.
desktop-file-validate "$U/share/applications/zestrel.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;LogicGame;' "$U/share/applications/zestrel.desktop" || fail "desktop categories"
# The menu entry leaves the switches to the launcher; its second action is full screen.
entry=$(sed -n '/^\[Desktop Entry\]/,/^\[/p' "$U/share/applications/zestrel.desktop")
grep -qx 'Exec=zestrel' <<<"$entry" || fail "the menu entry gives switches of its own"
grep -qx 'Actions=fullscreen;' <<<"$entry" || fail "no full-screen action"
action=$(sed -n '/^\[Desktop Action fullscreen\]/,$p' "$U/share/applications/zestrel.desktop")
grep -qx 'Exec=zestrel -lp -fd' <<<"$action" || fail "the full-screen action: $action"
appstreamcli validate --no-net "$U/share/metainfo/org.zestrel.Zestrel.metainfo.xml" >"$TMP/appstream.log" 2>&1 \
    || { cat "$TMP/appstream.log"; fail "appstreamcli validate"; }
pass "desktop entry and metainfo"

# --- Manual pages render without a single warning.
for page in zestrel.6.gz zestrel-levels.6.gz; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$U/share/man/man6/$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man $page warns: $out"
    out=$(gzip -dc "$U/share/man/man6/$page" | groff -man -ww -z 2>&1)
    [ -z "$out" ] || fail "groff $page warns: $out"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$U/share/man/man6/$page" 2>/dev/null | grep -q '^NAME' \
        || fail "man $page renders no NAME section"
done
pass "manual pages"

# --- The launcher, with a stand-in for the game that reports where and how it was
# started: the folder, the links and the arguments, unchanged by any shell.
FAKE="$TMP/fake install"
cp -a "$STAGE" "$FAKE"
cat >"$FAKE/usr/lib/games/zestrel/zestrel" <<'STUB'
#!/bin/sh
pwd
readlink data
readlink test.bin
for a in "$@"; do printf '<%s>\n' "$a"; done
STUB
chmod +x "$FAKE/usr/lib/games/zestrel/zestrel"
PLAYER="$TMP/player data"
out=$("${CLEAN_ENV[@]}" HOME="$TMP/nohome" XDG_DATA_HOME="$PLAYER" \
    "$FAKE/usr/games/zestrel" -x2 "two words" '*' '$HOME' '' 2>&1)
want="$PLAYER/zestrel
$FAKE/usr/share/games/zestrel/data
$FAKE/usr/share/games/zestrel/test.bin
<-x2>
<two words>
<*>
<\$HOME>
<>"
[ "$out" = "$want" ] || fail "launcher: got
$out
wanted
$want"
# Without switches the launcher gives those the player set once: ZESTREL_SWITCHES, else
# the file "switches" in the player's folder (comments dropped, never expanded as file
# names), else the low-power pacer and the largest window that fits the desktop.
switches_of() {   # the switches file's text ("-" for none), then the environment
    local text=$1
    shift
    rm -f "$PLAYER/zestrel/switches"
    [ "$text" = - ] || printf '%s' "$text" >"$PLAYER/zestrel/switches"
    "${CLEAN_ENV[@]}" HOME="$TMP/nohome" XDG_DATA_HOME="$PLAYER" "$@" "$FAKE/usr/games/zestrel" 2>&1 \
        | sed -n 's/^<\(.*\)>$/\1/p' | tr '\n' ' '
}
check_switches() {   # what, wanted, the switches file's text, the environment
    local what=$1 want=$2 got
    shift 2
    got=$(switches_of "$@")
    [ "$got" = "$want" ] || fail "switches, $what: got '$got', wanted '$want'"
}
check_switches "none set"                 "-lp -xd "          -
check_switches "from the file"            "-x4 -s2x -b24 "    $'-x4 -s2x # four times\n\n-b24\n'
check_switches "no file names"            "* -x2 "            '* -x2'
check_switches "the environment"          "-fd "              -            ZESTREL_SWITCHES=-fd
check_switches "the environment first"    "-x3 -lp "          '-x4'        ZESTREL_SWITCHES='-x3  -lp'
check_switches "empty: the game's own"    ""                  '-x4'        ZESTREL_SWITCHES=
out=$(printf -- '-x4' >"$PLAYER/zestrel/switches"; "${CLEAN_ENV[@]}" HOME="$TMP/nohome" XDG_DATA_HOME="$PLAYER" \
    ZESTREL_SWITCHES=-fd "$FAKE/usr/games/zestrel" -w 2>&1 | sed -n 's/^<\(.*\)>$/\1/p' | tr '\n' ' ')
[ "$out" = "-w " ] || fail "switches given on the command line replace those set once: $out"
rm -f "$PLAYER/zestrel/switches"
# Without XDG_DATA_HOME (or with a relative one) the folder is under the home.
for xdg in unset "" "relative/path"; do
    if [ "$xdg" = unset ]; then
        out=$("${CLEAN_ENV[@]}" HOME="$TMP/home dir" "$FAKE/usr/games/zestrel" 2>&1 | head -1)
    else
        out=$("${CLEAN_ENV[@]}" HOME="$TMP/home dir" XDG_DATA_HOME="$xdg" "$FAKE/usr/games/zestrel" 2>&1 | head -1)
    fi
    [ "$out" = "$TMP/home dir/.local/share/zestrel" ] || fail "XDG_DATA_HOME=$xdg: ran in $out"
done
# An upgrade moves the data: the links follow, the player's own files stay as they were.
echo "music=40" >"$PLAYER/zestrel/zestrel.cfg"
echo "scores" >"$PLAYER/zestrel/hiscores.dat"
ln -sfn /nonexistent/old/data "$PLAYER/zestrel/data"
UPGRADED="$TMP/upgraded install"
mv "$FAKE" "$UPGRADED"
out=$("${CLEAN_ENV[@]}" HOME="$TMP/nohome" XDG_DATA_HOME="$PLAYER" "$UPGRADED/usr/games/zestrel" 2>&1 | sed -n 2p)
[ "$out" = "$UPGRADED/usr/share/games/zestrel/data" ] || fail "relink after an upgrade: $out"
[ "$(cat "$PLAYER/zestrel/zestrel.cfg")" = "music=40" ] || fail "the upgrade touched zestrel.cfg"
[ "$(cat "$PLAYER/zestrel/hiscores.dat")" = "scores" ] || fail "the upgrade touched hiscores.dat"
# A player's own folder in the link's place is left alone, with a clear message.
rm "$PLAYER/zestrel/data"
mkdir "$PLAYER/zestrel/data"
echo mine >"$PLAYER/zestrel/data/keep"
out=$("${CLEAN_ENV[@]}" XDG_DATA_HOME="$PLAYER" "$UPGRADED/usr/games/zestrel" 2>&1)
status=$?
[ "$status" -eq 1 ] && [ -f "$PLAYER/zestrel/data/keep" ] && [[ "$out" == *"not a link"* ]] \
    || fail "a real data folder: status $status, $out"
# No usable home: status 1 and a message naming the problem, never a game started.
touch "$TMP/a file"
no_home() {   # name, what the message says, then the environment to run with
    local name=$1 message=$2 out status
    shift 2
    out=$("${CLEAN_ENV[@]}" "$@" "$UPGRADED/usr/games/zestrel" 2>&1)
    status=$?
    { [ "$status" -eq 1 ] && [[ "$out" == "zestrel: "*"$message"* ]] && [[ "$out" != *"<"* ]]; } \
        || fail "$name: status $status, $out"
}
no_home "HOME unset" "no home folder"
no_home "HOME relative" "no home folder" HOME=relative
# A player's folder that cannot be made or written: the game still starts, in a new
# temporary folder, with a warning that names both folders. Root may write anywhere, so
# the read-only home is tried as nobody.
TEMPS="$TMP/temporary folders"
mkdir -p "$TEMPS" "$TMP/read-only home"
chmod 755 "$TMP" "$TEMPS"
chmod 777 "$TEMPS"
chmod 555 "$TMP/read-only home"
AS_PLAYER=()
[ "$(id -u)" -eq 0 ] && AS_PLAYER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
temporary_home() {   # name, the player's folder the warning names, then the environment
    local name=$1 folder=$2 out err status
    shift 2
    out=$("${AS_PLAYER[@]}" "${CLEAN_ENV[@]}" TMPDIR="$TEMPS" "$@" "$UPGRADED/usr/games/zestrel" -x2 2>"$TMP/warning")
    status=$?
    err=$(cat "$TMP/warning")
    local ran=${out%%$'\n'*}
    { [ "$status" -eq 0 ] && [[ "$ran" == "$TEMPS/zestrel."* ]] && [ -d "$ran" ] \
        && [ "$err" = "zestrel: warning: cannot create or write the player's folder $folder; playing in $ran, where settings and hiscores are not kept" ] \
        && [[ "$out" == *"$UPGRADED/usr/share/games/zestrel/data"*"<-x2>" ]]; } \
        || fail "$name: status $status, $out, $err"
}
temporary_home "home under a file" "$TMP/a file/home/.local/share/zestrel" HOME="$TMP/a file/home"
temporary_home "XDG_DATA_HOME under a file" "$TMP/a file/zestrel" HOME="$TMP/home dir" XDG_DATA_HOME="$TMP/a file"
temporary_home "a read-only home" "$TMP/read-only home/.local/share/zestrel" HOME="$TMP/read-only home"
[ "$failures" -eq 0 ] && pass "launcher"

# --- The real installed game: a new player starts it, and a close request ends it.
HOME2="$TMP/new player"
mkdir "$HOME2"
out=$("${CLEAN_ENV[@]}" HOME="$HOME2" "$U/games/zestrel" -h 2>&1)
[[ "$out" == *"-fs : fullscreen"* ]] || fail "zestrel -h through the launcher: $out"
"${CLEAN_ENV[@]}" HOME="$HOME2" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$U/games/zestrel" -w >"$TMP/game.log" 2>&1 &
game=$!
sleep 2
kill -0 "$game" 2>/dev/null || fail "the game ended by itself before the close request: $(cat "$TMP/game.log")"
[ -L "$HOME2/.local/share/zestrel/data" ] || fail "no per-user folder with the data link"
kill -TERM "$game" 2>/dev/null
# The start-up screens run to their end after a close request, so allow them time.
for _ in $(seq 1 150); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
    kill -KILL "$game"
    fail "the game did not end within 15 s of SIGTERM"
fi
wait "$game"
status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$TMP/game.log")"
[ "$failures" -eq 0 ] && pass "installed game starts and ends on a close request"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all packaging checks passed"
