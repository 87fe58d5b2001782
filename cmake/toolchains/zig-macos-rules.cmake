# Read after CMake's Darwin rules (zig-macos.cmake): the module is linked by
# ld64.lld through the wrapper zig-macos.cmake writes.
set(CMAKE_CXX_CREATE_SHARED_MODULE "${MARBLIT_ZIG_LINK} -bundle <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
