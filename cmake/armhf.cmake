# Cross build for 32-bit ARM with hardware floating point (Debian armhf: ARMv7, VFPv3-D16,
# no NEON in its baseline): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/armhf.cmake
set(ZESTREL_DEB_ARCH armhf)
set(ZESTREL_TRIPLET arm-linux-gnueabihf)
set(ZESTREL_PROCESSOR arm)
set(ZESTREL_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

# GCC notes on every std::sort of doubles that GCC 7.1 changed how such arguments are
# passed on 32-bit ARM: that matters only when linking code built by GCC 6 or older,
# which this build never does.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
