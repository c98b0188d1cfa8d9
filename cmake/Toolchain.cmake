# Compiler, linker and cache choices shared by every target.

find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QV_CCACHE})
endif()

# bfd takes seconds per test binary; mold or lld take a fraction of that.
find_program(QV_MOLD mold)
find_program(QV_LLD ld.lld)
if(QV_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(QV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_library(qv_build INTERFACE)
target_include_directories(qv_build INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(qv_build INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wimplicit-fallthrough
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  # GCC 12 reports overlapping memcpy inside libstdc++'s string concatenation
  # at -O3 (a known false positive of its -Wrestrict).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  $<$<BOOL:${QV_WERROR}>:-Werror>)
target_compile_definitions(qv_build INTERFACE $<$<BOOL:${QV_SANITIZE}>:QV_SANITIZED=1>
                                               $<$<BOOL:${QV_PACKAGED_BUILD}>:QV_PACKAGED_BUILD=1>)

if(QV_SANITIZE)
  set(QV_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${QV_SAN_FLAGS})
  add_link_options(${QV_SAN_FLAGS})
endif()

# ThreadSanitizer for the threaded session tests; not combinable with the
# address sanitizer, so it has a build folder of its own.
option(QV_TSAN "Build with ThreadSanitizer" OFF)
if(QV_TSAN)
  set(QV_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${QV_TSAN_FLAGS})
  add_link_options(${QV_TSAN_FLAGS})
endif()

if(QV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QV_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Everything is instrumented for coverage; only the fuzz executables link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The x86 hash and cipher paths pick SHA-NI / AES-NI at run time; the
# individual files that need them set their own target attributes.
