# The plug-in in all its formats. The framework's module code is compiled once,
# into the shared-code target `Quaro`, which the format wrappers, the CLI and
# the plug-in tests link.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUARO_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

# VST2 comes from FST, through a shim that fixes its speaker-arrangement layout.
juce_set_vst2_sdk_path(${PROJECT_SOURCE_DIR}/cmake/vst2-shim)

juce_add_plugin(Quaro
    PRODUCT_NAME "Quaro"
    COMPANY_NAME "Dravok"
    PLUGIN_MANUFACTURER_CODE Manu
    PLUGIN_CODE Qdrx
    VERSION 1.0.8
    FORMATS VST3 VST LV2 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx Distortion
    VST2_CATEGORY kPlugCategEffect
    LV2URI ${QUARO_LV2_URI}
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB QUARO_PLUGIN_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/core/plugin/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor/*.cpp)
target_sources(Quaro PRIVATE ${QUARO_PLUGIN_SOURCES})
target_include_directories(Quaro PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

target_compile_definitions(Quaro
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0
        JucePlugin_LV2URI="${QUARO_LV2_URI}")

target_compile_options(Quaro PRIVATE -Wno-cpp)

target_link_libraries(Quaro
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
    PUBLIC
        quaro_dsp
        PkgConfig::QUARO_CODECS
        juce::juce_recommended_config_flags)

# Lets another target use the plug-in's shared code — the very processor a
# host runs — with the framework's headers and settings, without compiling
# the framework's modules a second time.
# `scope` is PRIVATE, or PUBLIC for a library whose users need it as well.
function(quaro_use_plugin_code target scope)
    target_link_libraries(${target} ${scope} Quaro)
    target_include_directories(${target} ${scope} $<TARGET_PROPERTY:Quaro,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} ${scope} $<TARGET_PROPERTY:Quaro,COMPILE_DEFINITIONS>)
endfunction()
