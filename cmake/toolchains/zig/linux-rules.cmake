# Read after CMake's Linux rules (linux.cmake): the module is linked by
# the GNU toolchain against the system's C library.
set(CMAKE_CXX_CREATE_SHARED_MODULE
    "${MARBLIT_LINUX_LINKER} -shared <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
