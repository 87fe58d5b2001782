# Linux x86-64 with Zig's clang (zig/linux.cmake), linked by Debian's g++.
set(MARBLIT_ZIG_ARCH x86_64)
set(MARBLIT_GNU_PREFIX "")
include("${CMAKE_CURRENT_LIST_DIR}/zig/linux.cmake")
