# Cross-builds for arm64 with Debian's g++-aarch64-linux-gnu against a sysroot of Debian's
# arm64 packages (tools/debian-sysroot.sh); the programs run under qemu-aarch64.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DFG_CROSS_SYSROOT=DIR ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FG_CROSS_SYSROOT)
if(NOT FG_CROSS_SYSROOT)
  message(FATAL_ERROR "set FG_CROSS_SYSROOT to a sysroot of arm64 packages")
endif()
set(CMAKE_SYSROOT ${FG_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${FG_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${FG_CROSS_SYSROOT})
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${FG_CROSS_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${FG_CROSS_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${FG_CROSS_SYSROOT}/usr/share/pkgconfig")
