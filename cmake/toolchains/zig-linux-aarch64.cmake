# Linux arm64 with Zig's clang (zig/linux.cmake), linked by Debian's
# aarch64-linux-gnu-g++ (apt: g++-aarch64-linux-gnu).
set(MARBLIT_ZIG_ARCH aarch64)
set(MARBLIT_GNU_PREFIX aarch64-linux-gnu-)
include("${CMAKE_CURRENT_LIST_DIR}/zig/linux.cmake")
