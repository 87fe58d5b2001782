# Zig's C and C++ compiler for a cross build: included by macos.cmake and
# linux.cmake with MARBLIT_ZIG_TARGET set (a Zig target such as
# aarch64-macos.11.0). Finds Zig at $ZIG, else where scripts/package.sh
# unpacks it (build/zig/package/zig), and makes it CMake's compilers through
# two small wrappers in the build folder (CMake wants one program per
# language; Zig takes the target as an option). Sets marblit_zig_dir, the
# folder Zig lives in, and marblit_wrappers, where the wrappers are.
if(DEFINED ENV{ZIG})
  set(marblit_zig "$ENV{ZIG}")
else()
  get_filename_component(marblit_zig "${CMAKE_CURRENT_LIST_DIR}/../../../build/zig/package/zig" ABSOLUTE)
endif()
if(NOT EXISTS "${marblit_zig}")
  message(FATAL_ERROR "Zig not found at ${marblit_zig} (set ZIG, or run scripts/package.sh)")
endif()
get_filename_component(marblit_zig_dir "${marblit_zig}" DIRECTORY)
set(marblit_wrappers "${CMAKE_BINARY_DIR}/zig-${MARBLIT_ZIG_TARGET}")

# NAME CONTENT: an executable script in the wrappers' bin folder.
function(marblit_wrapper name content)
  file(WRITE "${marblit_wrappers}/${name}" "${content}")
  file(COPY "${marblit_wrappers}/${name}" DESTINATION "${marblit_wrappers}/bin"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endfunction()
# NAME TEMPLATE: the same from a template file, its @VARIABLES@ filled in.
function(marblit_wrapper_from name template)
  configure_file("${template}" "${marblit_wrappers}/${name}" @ONLY)
  file(COPY "${marblit_wrappers}/${name}" DESTINATION "${marblit_wrappers}/bin"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endfunction()
marblit_wrapper(cc "#!/bin/sh\nexec \"${marblit_zig}\" cc -target ${MARBLIT_ZIG_TARGET} \"$@\"\n")
# A link through the C++ driver (only CMake's compiler checks link so: the
# module has its own link rules) without the C++ library, which Zig would
# otherwise build from source for the target first, at length on a new
# machine, for nothing the module uses.
marblit_wrapper(cxx "#!/bin/sh\ncase \" $* \" in *\" -c \"*) ;; *) set -- -nostdlib++ \"$@\" ;; esac\nexec \"${marblit_zig}\" c++ -target ${MARBLIT_ZIG_TARGET} \"$@\"\n")
set(CMAKE_C_COMPILER "${marblit_wrappers}/bin/cc")
set(CMAKE_CXX_COMPILER "${marblit_wrappers}/bin/cxx")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# And CMake's compiler checks compile a static library instead of linking a
# program (which would need the C++ library's type information).
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

