# Read after CMake's Darwin rules (macos.cmake): the module is linked by
# ld64.lld through the wrapper macos.cmake makes of macos-link.sh.in.
set(CMAKE_CXX_CREATE_SHARED_MODULE "${MARBLIT_ZIG_LINK} -bundle <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
