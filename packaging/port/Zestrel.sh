#!/bin/bash
# Starts Zestrel from a handheld's port manager: full screen at the largest whole zoom,
# the low-power pacer, the pad in SDL's game-controller layout (the firmware's own
# mapping of its buttons), and the settings, hiscores and saved game kept in the port's
# folder. The game reads the pad itself: no key mapper is started.

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

# The port manager's settings and functions: directory, get_controls, pm_finish...
# shellcheck disable=SC1090,SC1091
source "$controlfolder/control.txt"
# shellcheck disable=SC1090
[ -f "${controlfolder}/mod_${CFW_NAME}.txt" ] && source "${controlfolder}/mod_${CFW_NAME}.txt"
get_controls

# shellcheck disable=SC2154
GAMEDIR="/$directory/ports/zestrel"
cd "$GAMEDIR" || exit 1
: > "$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1

# The firmware's SDL is sdl12-compat over SDL2: its pads in the controller layout, with
# the firmware's mapping; on its console SDL2 picks KMSDRM by itself.
export SDL12COMPAT_USE_GAME_CONTROLLERS=1
# shellcheck disable=SC2154
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"

ARCH="${DEVICE_ARCH:-aarch64}"
pm_platform_helper "$GAMEDIR/zestrel.$ARCH"
"./zestrel.$ARCH" -fd -lp
status=$?

pm_finish
exit $status
