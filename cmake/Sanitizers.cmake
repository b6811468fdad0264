# Sanitized builds, each in a build folder of its own (scripts/sanitize, scripts/fuzz):
#   -DLUMIVUE_SANITIZE=ON  every target with AddressSanitizer and UndefinedBehaviorSanitizer
#   -DLUMIVUE_FUZZ=ON      the same, plus libFuzzer's coverage on every library and the
#                          harnesses of fuzz/ (clang only)
# Any report ends the program (no recovery), so a finding always fails the run.
option(LUMIVUE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(LUMIVUE_FUZZ "Build the libFuzzer harnesses under fuzz/ (needs clang)" OFF)

if(LUMIVUE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMIVUE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  set(LUMIVUE_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(LUMIVUE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
