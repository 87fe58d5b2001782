# Cross build for macOS (11.0 and later): included by zig-macos-arm64.cmake
# and zig-macos-x86_64.cmake, which set MARBLIT_ZIG_ARCH. On a Mac, build
# natively instead (plain cmake, Apple's compiler): this file is for
# building elsewhere.
#
# Compiling: Zig's C and C++ compiler (clang, with macOS's libc headers).
# Linking: LLVM's Mach-O linker (ld64.lld, Debian's lld) against Zig's
# libSystem.tbd. Not Zig's own linker: Zig 0.11's links its compiler-rt into
# every library, whose sin, cos, log10, ... then stand in for the system's,
# and it exports every hidden symbol. ld64.lld signs the arm64 file ad hoc,
# as Apple Silicon requires.
#
# Zig is found at $ZIG, else where scripts/package.sh unpacks it
# (build/zig/package/zig).
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${MARBLIT_ZIG_ARCH})
set(CMAKE_OSX_DEPLOYMENT_TARGET 11.0)
set(CMAKE_OSX_SYSROOT /)
if(DEFINED ENV{ZIG})
  set(marblit_zig "$ENV{ZIG}")
else()
  get_filename_component(marblit_zig "${CMAKE_CURRENT_LIST_DIR}/../../build/zig/package/zig" ABSOLUTE)
endif()
if(NOT EXISTS "${marblit_zig}")
  message(FATAL_ERROR "Zig not found at ${marblit_zig} (set ZIG, or run scripts/package.sh)")
endif()
get_filename_component(marblit_zig_dir "${marblit_zig}" DIRECTORY)
set(marblit_libsystem "${marblit_zig_dir}/lib/libc/darwin/libSystem.11.tbd")
find_program(MARBLIT_LD64_LLD NAMES ld64.lld ld64.lld-14 ld64.lld-15 ld64.lld-16 REQUIRED)

set(marblit_zig_target "${MARBLIT_ZIG_ARCH}-macos.11.0")
if(MARBLIT_ZIG_ARCH STREQUAL "arm64")
  set(marblit_zig_target "aarch64-macos.11.0")
endif()
# CMake wants one program per tool: small wrappers in the build folder.
# The linker's takes the compiler driver's options CMake gives it (-Wl,a,b
# becomes a b; compile options are dropped).
set(marblit_wrappers "${CMAKE_BINARY_DIR}/zig-${MARBLIT_ZIG_ARCH}")
set(marblit_cc "#!/bin/sh\nexec \"${marblit_zig}\" cc -target ${marblit_zig_target} \"$@\"\n")
set(marblit_cxx "#!/bin/sh\nexec \"${marblit_zig}\" c++ -target ${marblit_zig_target} \"$@\"\n")
set(marblit_link "#!/usr/bin/env bash
args=()
for a in \"$@\"; do
    case \"$a\" in
    -Wl,*) IFS=, read -r -a parts <<<\"\${a#-Wl,}\"; args+=(\"\${parts[@]}\") ;;
    -O*|-D*|-m*|-f*|-g*|-std=*|-W*) ;;
    *) args+=(\"$a\") ;;
    esac
done
exec \"${MARBLIT_LD64_LLD}\" -arch ${MARBLIT_ZIG_ARCH} -platform_version macos 11.0 11.0 \"\${args[@]}\" \"${marblit_libsystem}\"
")
foreach(tool cc cxx link)
  file(WRITE "${marblit_wrappers}/${tool}" "${marblit_${tool}}")
  file(COPY "${marblit_wrappers}/${tool}" DESTINATION "${marblit_wrappers}/bin"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_C_COMPILER "${marblit_wrappers}/bin/cc")
set(CMAKE_CXX_COMPILER "${marblit_wrappers}/bin/cxx")
# The module's link rule, set after CMake's own Darwin rules are read.
set(MARBLIT_ZIG_LINK "${marblit_wrappers}/bin/link")
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX "${CMAKE_CURRENT_LIST_DIR}/zig-macos-rules.cmake")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
