# Cross build for 64-bit ARM (Debian arm64): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/arm64.cmake
set(ZESTREL_DEB_ARCH arm64)
set(ZESTREL_TRIPLET aarch64-linux-gnu)
set(ZESTREL_PROCESSOR aarch64)
set(ZESTREL_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
