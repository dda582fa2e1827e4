# Cross build for 32-bit Windows with MinGW-w64 on Debian (g++-mingw-w64-i686-posix):
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
# Given at the first configure of a build folder; another toolchain needs a new folder.
# The posix variant of the compiler is the one with std::thread and std::mutex
# (doctest needs them). Programs link libgcc, libstdc++ and winpthread
# statically, so an exe needs no DLL beyond Windows' own. Release and MinSizeRel
# builds are stripped. UNICODE is on everywhere; a program whose entry is
# wWinMain adds -municode to its link options:
#   target_link_options(Kulissenhof PRIVATE -municode)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# Search only the cross world for libraries, headers and packages; tools run here.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED CMAKE_CXX_STANDARD)
    set(CMAKE_CXX_STANDARD 20)
    set(CMAKE_CXX_STANDARD_REQUIRED ON)
endif()

# The hardening flags (stack protector, ASLR, DEP, no PE time stamp) are set
# by the project itself, so that a build folder configured before gets them too.
set(CMAKE_C_FLAGS_INIT "-DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")

# The tests take doctest from the build machine (doctest-dev). Its folder
# /usr/include must stay out of the cross compiler's search path (glibc's
# headers would shadow MinGW's), so they include it through a folder that
# holds nothing but a link named doctest.
set(MINGW_DOCTEST_HEADERS /usr/include/doctest CACHE PATH "Folder holding doctest.h on the build machine")
set(MINGW_DOCTEST_INCLUDE_DIR "${CMAKE_BINARY_DIR}/mingw-doctest" CACHE PATH
    "Include folder for the Windows tests: holds doctest/doctest.h and nothing else")
if(NOT CMAKE_IN_TRY_COMPILE AND NOT EXISTS "${MINGW_DOCTEST_INCLUDE_DIR}/doctest/doctest.h"
   AND EXISTS "${MINGW_DOCTEST_HEADERS}/doctest.h")
    file(MAKE_DIRECTORY "${MINGW_DOCTEST_INCLUDE_DIR}")
    file(CREATE_LINK "${MINGW_DOCTEST_HEADERS}" "${MINGW_DOCTEST_INCLUDE_DIR}/doctest" SYMBOLIC)
endif()
