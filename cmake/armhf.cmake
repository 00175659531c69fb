# Cross build for 32-bit ARM with hardware floating point (Debian armhf: ARMv7, VFPv3-D16,
# no NEON in its baseline): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/armhf.cmake
set(ZESTREL_DEB_ARCH armhf)
set(ZESTREL_TRIPLET arm-linux-gnueabihf)
set(ZESTREL_PROCESSOR arm)
set(ZESTREL_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
