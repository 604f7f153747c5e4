# Cross build for 64-bit ARM Linux with Debian's cross toolchain (crossbuild-essential-arm64) against Debian's
# arm64 multiarch packages (/usr/lib/aarch64-linux-gnu, headers shared in /usr/include). Programs of the build run
# under qemu's user-mode emulator: ctest's tests, GoogleTest's test discovery, and every program a test starts (see
# tova_program_path in cmake/TovaCross.cmake). scripts/cross-test arm64 installs all of it and drives the build.
#
#   cmake -S . -B build-arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
#
# TOVA_TARGET_EXTRA_ROOT: a folder holding arm64 packages unpacked by hand (`usr/...` below it), for the -dev
# packages that cannot be installed beside their amd64 twins (libtolua++5.1-dev's static library sits in /usr/lib,
# libsqlcipher-dev's headers are not multiarch); searched before the system's folders.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TOVA_TARGET_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${TOVA_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TOVA_TARGET_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TOVA_TARGET_TRIPLET})

# (through qemu-run beside this file, so that a test program which starts itself again finds the emulator)
find_program(TOVA_QEMU_AARCH64 qemu-aarch64)
if(TOVA_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/qemu-run ${TOVA_QEMU_AARCH64})
endif()

# pkg-config reads only the target's .pc files (the amd64 ones would hand out the build machine's libraries).
set(tova_target_pc_dirs /usr/lib/${TOVA_TARGET_TRIPLET}/pkgconfig /usr/share/pkgconfig)
if(TOVA_TARGET_EXTRA_ROOT)
  list(PREPEND tova_target_pc_dirs ${TOVA_TARGET_EXTRA_ROOT}/usr/lib/${TOVA_TARGET_TRIPLET}/pkgconfig)
  list(PREPEND CMAKE_PREFIX_PATH ${TOVA_TARGET_EXTRA_ROOT}/usr)
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOVA_TARGET_EXTRA_ROOT)
endif()
list(JOIN tova_target_pc_dirs ":" tova_target_pc_path)
set(ENV{PKG_CONFIG_LIBDIR} "${tova_target_pc_path}")
set(ENV{PKG_CONFIG_PATH} "")

# find_library and find_package never take the build machine's own libraries (programs such as tolua++5.1, javac
# and python3 are the build machine's, as they run during the build).
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH OUTPUT_VARIABLE tova_build_multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT tova_build_multiarch)
  set(tova_build_multiarch x86_64-linux-gnu)
endif()
list(APPEND CMAKE_IGNORE_PATH /usr/lib/${tova_build_multiarch} /lib/${tova_build_multiarch}
     /usr/lib/${tova_build_multiarch}/cmake)
