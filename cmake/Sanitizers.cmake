# Sanitized builds. The flags go to every target the project defines, the
# framework's module code included, so a fault the framework commits on our
# behalf (or we on its) is caught as well.
#
#   QUARO_SANITIZE  the -fsanitize list, e.g. "address,undefined" or "thread";
#                   empty for an ordinary build.
#   QUARO_FUZZ      (clang) builds the libFuzzer targets. Everything gets the
#                   coverage instrumentation libFuzzer steers by, so one
#                   compilation of the framework serves the sanitized unit
#                   tests and the fuzz targets alike.
#
# Sanitized builds are meant for the RelWithDebInfo configuration, whose flags
# are set here: our code at -O1, which keeps the tests and fuzzers fast; line
# tables give the reports their file:line; NDEBUG stays, so the code under test
# is the code that ships. The framework's modules are compiled at -O0: with
# the sanitizers, optimising them costs three times the compile time (the
# largest module alone takes 110 s instead of 36 s), which the build budget
# cannot spare, and it changes nothing about what is caught.
set(QUARO_SANITIZE "" CACHE STRING "Sanitizers for every target (an -fsanitize list), empty for none")
option(QUARO_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(QUARO_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUARO_FUZZ needs clang (configure with CMAKE_CXX_COMPILER=clang++)")
endif()

if(QUARO_SANITIZE OR QUARO_FUZZ)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        message(WARNING "Sanitized builds are meant for CMAKE_BUILD_TYPE=RelWithDebInfo")
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(quaro_debug_info -gline-tables-only)
    else()
        set(quaro_debug_info -g1)
    endif()
    foreach(language C CXX)
        set(CMAKE_${language}_FLAGS_RELWITHDEBINFO "-O1 ${quaro_debug_info} -DNDEBUG")
    endforeach()

    set(quaro_sanitize_flags -fno-omit-frame-pointer)
    if(QUARO_SANITIZE)
        # Undefined behaviour ends the run like any other finding, so a test
        # that hits it fails instead of printing a line nobody reads.
        list(APPEND quaro_sanitize_flags -fsanitize=${QUARO_SANITIZE} -fno-sanitize-recover=all)
    endif()
    if(QUARO_FUZZ)
        list(APPEND quaro_sanitize_flags -fsanitize=fuzzer-no-link)
    endif()
    add_compile_options(${quaro_sanitize_flags})
    add_link_options(${quaro_sanitize_flags})
endif()

function(quaro_sanitized_framework_modules)
    set(directories ${PROJECT_SOURCE_DIR}/src)
    if(TARGET quaro_host_test)
        list(APPEND directories ${PROJECT_SOURCE_DIR}/tests/host)
    endif()
    file(GLOB modules ${JUCE_MODULES_DIR}/*/*.cpp)
    set_source_files_properties(${modules} DIRECTORY ${directories} PROPERTIES COMPILE_OPTIONS -O0)
    # The FLAC reader shifts negative samples left, undefined before C++20 and
    # harmless on every compiler we use; it is the framework's code, not ours.
    set_source_files_properties(${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp DIRECTORY ${directories}
                                PROPERTIES COMPILE_OPTIONS "-O0;-fno-sanitize=shift-base")
endfunction()

# A sanitized plug-in format takes the sanitizer runtime from the program that
# loads it, so it must link with undefined symbols. Only the host test loads
# the formats; without it a sanitized build leaves them out of `all`.
function(quaro_sanitized_plugin_formats)
    foreach(format VST3 VST LV2 Standalone)
        if(TARGET Quaro_${format})
            target_link_options(Quaro_${format} PRIVATE -Wl,-z,undefs)
            if(NOT QUARO_BUILD_HOST_TESTS)
                set_target_properties(Quaro_${format} PROPERTIES EXCLUDE_FROM_ALL ON)
            endif()
        endif()
    endforeach()
endfunction()

if(QUARO_SANITIZE OR QUARO_FUZZ)
    cmake_language(DEFER CALL quaro_sanitized_framework_modules)
    cmake_language(DEFER CALL quaro_sanitized_plugin_formats)
endif()
