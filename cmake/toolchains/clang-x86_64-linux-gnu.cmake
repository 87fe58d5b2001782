# Linux x86-64 with Debian's clang (apt: clang): the compiler of the macOS
# builds, run here where its code can be tested.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
