# Sanitizer builds. Each one instruments every target of the build, so the
# whole test suite runs under it:
#   BRASK_ASAN  AddressSanitizer (LeakSanitizer included) and
#               UndefinedBehaviorSanitizer; the first report ends the program.
#   BRASK_TSAN  ThreadSanitizer.
#   BRASK_FUZZ  clang only: libFuzzer coverage plus ASan and UBSan on every
#               target, and the fuzz targets under fuzz/.
# Runtime options (stack traces, halting on the first report) are built into
# every program of the build (cmake/sanitizer_options.cpp), so a plain ctest
# or fuzz run needs no environment.

if(BRASK_TSAN AND (BRASK_ASAN OR BRASK_FUZZ))
  message(FATAL_ERROR "BRASK_TSAN cannot be combined with BRASK_ASAN or BRASK_FUZZ")
endif()

set(BRASK_SANITIZER_FLAGS -fno-sanitize-recover=all -fno-omit-frame-pointer)

# g++ 12 reports writes past the end inside std::vector::insert once the
# sanitizers' instrumentation is inlined there (a known false positive of
# -Wstringop-overflow); the sanitizers themselves check those writes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND (BRASK_ASAN OR BRASK_TSAN))
  add_compile_options(-Wno-stringop-overflow)
endif()

if(BRASK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BRASK_FUZZ needs clang with libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Libraries get the coverage hooks only; the fuzz executables link the
  # fuzzer's own main through BRASK_FUZZ_LINK_OPTIONS.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined ${BRASK_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  set(BRASK_FUZZ_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
elseif(BRASK_ASAN)
  add_compile_options(-fsanitize=address,undefined ${BRASK_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

if(BRASK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The runtime options go into every executable of the build, once the whole
# build is described (they must not be in a library, or an executable that
# links two of them would define them twice).
function(brask_add_sanitizer_options directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    brask_add_sanitizer_options(${subdirectory})
  endforeach()
endfunction()
if(BRASK_ASAN OR BRASK_TSAN OR BRASK_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL brask_add_sanitizer_options ${CMAKE_SOURCE_DIR})
endif()
