# Linux with Zig's clang, the compiler of the macOS files, so that its code
# generation runs here: included by zig-linux-x86_64.cmake and
# zig-linux-aarch64.cmake, which set MARBLIT_ZIG_ARCH. Zig compiles (for
# glibc 2.29); the module is linked by the GNU toolchain of that processor
# against the system's C library, not by Zig, whose compiler-rt would bring
# its own sin, cos and log10. Zig is found as in zig-macos.cmake. The tests
# alone use these builds.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${MARBLIT_ZIG_ARCH})
if(DEFINED ENV{ZIG})
  set(marblit_zig "$ENV{ZIG}")
else()
  get_filename_component(marblit_zig "${CMAKE_CURRENT_LIST_DIR}/../../build/zig/package/zig" ABSOLUTE)
endif()
if(NOT EXISTS "${marblit_zig}")
  message(FATAL_ERROR "Zig not found at ${marblit_zig} (set ZIG, or run scripts/package.sh)")
endif()
set(marblit_wrappers "${CMAKE_BINARY_DIR}/zig-${MARBLIT_ZIG_ARCH}")
foreach(tool cc c++)
  string(REPLACE "+" "x" name "${tool}")
  file(WRITE "${marblit_wrappers}/${name}"
       "#!/bin/sh\nexec \"${marblit_zig}\" ${tool} -target ${MARBLIT_ZIG_ARCH}-linux-gnu.2.29 \"$@\"\n")
  file(COPY "${marblit_wrappers}/${name}" DESTINATION "${marblit_wrappers}/bin"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_C_COMPILER "${marblit_wrappers}/bin/cc")
set(CMAKE_CXX_COMPILER "${marblit_wrappers}/bin/cxx")
set(MARBLIT_LINUX_LINKER ${MARBLIT_GNU_PREFIX}g++)
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX "${CMAKE_CURRENT_LIST_DIR}/zig-linux-rules.cmake")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
