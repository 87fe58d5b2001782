# Cross build for macOS (11.0 and later): included by ../zig-macos-arm64.cmake
# and ../zig-macos-x86_64.cmake, which set MARBLIT_ZIG_ARCH. On a Mac, build
# natively instead (plain cmake, Apple's compiler): this file is for
# building elsewhere.
#
# Compiling: Zig's C and C++ compiler (clang, with macOS's libc headers;
# zig.cmake). Linking: LLVM's Mach-O linker (ld64.lld, Debian's lld) against
# Zig's libSystem.tbd. Not Zig's own linker: Zig 0.11's links its compiler-rt
# into every library, whose sin, cos, log10, ... then stand in for the
# system's, and it exports every hidden symbol. ld64.lld signs the arm64 file
# ad hoc, as Apple Silicon requires.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${MARBLIT_ZIG_ARCH})
set(CMAKE_OSX_DEPLOYMENT_TARGET 11.0)
set(CMAKE_OSX_SYSROOT /)
if(MARBLIT_ZIG_ARCH STREQUAL "arm64")
  set(MARBLIT_ZIG_TARGET aarch64-macos.11.0)
else()
  set(MARBLIT_ZIG_TARGET ${MARBLIT_ZIG_ARCH}-macos.11.0)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
set(marblit_libsystem "${marblit_zig_dir}/lib/libc/darwin/libSystem.11.tbd")
find_program(MARBLIT_LD64_LLD NAMES ld64.lld ld64.lld-14 ld64.lld-15 ld64.lld-16 REQUIRED)

# The linker's wrapper (macos-link.sh.in), with the linker, the processor
# and libSystem filled in.
marblit_wrapper_from(link "${CMAKE_CURRENT_LIST_DIR}/macos-link.sh.in")
# The module's link rule, set after CMake's own Darwin rules are read.
set(MARBLIT_ZIG_LINK "${marblit_wrappers}/bin/link")
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX "${CMAKE_CURRENT_LIST_DIR}/macos-rules.cmake")
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
