# Linux with Zig's clang, the compiler of the macOS files, so that its code
# generation runs here: included by ../zig-linux-x86_64.cmake and
# ../zig-linux-aarch64.cmake, which set MARBLIT_ZIG_ARCH and MARBLIT_GNU_PREFIX.
# Zig compiles (for glibc 2.29; zig.cmake); the module is linked by the GNU
# toolchain of that processor against the system's C library, not by Zig,
# whose compiler-rt would bring its own sin, cos and log10. The tests alone
# use these builds.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${MARBLIT_ZIG_ARCH})
set(MARBLIT_ZIG_TARGET ${MARBLIT_ZIG_ARCH}-linux-gnu.2.29)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
set(MARBLIT_LINUX_LINKER ${MARBLIT_GNU_PREFIX}g++)
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX "${CMAKE_CURRENT_LIST_DIR}/linux-rules.cmake")
