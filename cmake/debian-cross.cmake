# Shared by the ARM toolchain files: a cross build with Debian's cross compilers against
# a sysroot holding the target's own Debian packages (scripts/check-arm.sh makes it with
# mmdebstrap). The caller sets ZESTREL_DEB_ARCH (the Debian architecture), ZESTREL_TRIPLET
# (the GNU triplet of the compilers and library folders), ZESTREL_PROCESSOR and ZESTREL_QEMU.
#
# The sysroot is sysroots/<architecture> in the source tree unless ZESTREL_SYSROOT names
# another folder (as an environment variable, since CMake reads this file again for each
# of its compiler checks).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ZESTREL_PROCESSOR})

if(DEFINED ENV{ZESTREL_SYSROOT})
  set(ZESTREL_SYSROOT_DIR "$ENV{ZESTREL_SYSROOT}")
else()
  set(ZESTREL_SYSROOT_DIR "${CMAKE_CURRENT_LIST_DIR}/../sysroots/${ZESTREL_DEB_ARCH}")
endif()
get_filename_component(ZESTREL_SYSROOT_DIR "${ZESTREL_SYSROOT_DIR}" ABSOLUTE)
if(NOT EXISTS "${ZESTREL_SYSROOT_DIR}/usr/lib/${ZESTREL_TRIPLET}")
  message(FATAL_ERROR "No ${ZESTREL_DEB_ARCH} sysroot in ${ZESTREL_SYSROOT_DIR}: "
    "scripts/check-arm.sh ${ZESTREL_DEB_ARCH} makes one")
endif()
set(CMAKE_SYSROOT "${ZESTREL_SYSROOT_DIR}")

set(CMAKE_C_COMPILER ${ZESTREL_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZESTREL_TRIPLET}-g++)

# Headers, libraries and CMake packages from the sysroot only; programs from the host.
set(CMAKE_FIND_ROOT_PATH "${CMAKE_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the target's .pc files and puts the sysroot before their paths.
set(ENV{PKG_CONFIG_LIBDIR}
  "${CMAKE_SYSROOT}/usr/lib/${ZESTREL_TRIPLET}/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CMAKE_SYSROOT}")
set(ENV{PKG_CONFIG_PATH} "")

# The data generator, the tools and the tests run under qemu, with the target's loader
# and libraries from the sysroot.
find_program(ZESTREL_QEMU_PROGRAM ${ZESTREL_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZESTREL_QEMU_PROGRAM};-L;${CMAKE_SYSROOT}")

# The Debian package is for the target.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZESTREL_DEB_ARCH})
