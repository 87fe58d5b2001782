# macOS on Intel (x86-64), 11.0 and later, with Zig (zig/macos.cmake).
set(MARBLIT_ZIG_ARCH x86_64)
include("${CMAKE_CURRENT_LIST_DIR}/zig/macos.cmake")
