# JUCE's modules compile once, into the target named by VARNOK_JUCE_TARGET. Our libraries take
# its include directories and definitions without compiling the module sources again.
find_package(JUCE 7.0.5 CONFIG REQUIRED)

set(VARNOK_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

set(VARNOK_JUCE_MODULES
    juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
    juce::juce_gui_basics juce::juce_gui_extra juce::juce_audio_basics juce::juce_audio_formats
    juce::juce_audio_processors juce::juce_audio_utils juce::juce_opengl)

option(VARNOK_PLUGIN "Build the plug-in target, which then holds the one JUCE compile" ON)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(JUCE_LINUX_DEPS REQUIRED IMPORTED_TARGET freetype2 fontconfig alsa gl libpng libjpeg zlib)

if(VARNOK_PLUGIN)
    # Created by VarnokPlugin.cmake once every subsystem is defined.
    set(VARNOK_JUCE_TARGET VarnokTuner)
else()
    # Without the plug-in, a plain static library plays its role.
    add_library(varnok_juce STATIC "${CMAKE_CURRENT_LIST_DIR}/juce_modules.cpp")
    target_link_libraries(varnok_juce
        PRIVATE ${VARNOK_JUCE_MODULES}
        PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(varnok_juce PUBLIC ${VARNOK_JUCE_DEFINITIONS})
    target_link_libraries(varnok_juce PUBLIC CURL::libcurl Threads::Threads ${CMAKE_DL_LIBS}
                                             PkgConfig::JUCE_LINUX_DEPS)
    set(VARNOK_JUCE_TARGET varnok_juce)
endif()

# Gives a target JUCE's headers (as system headers) and definitions, and links the one JUCE compile.
function(varnok_use_juce target)
    target_include_directories(${target} SYSTEM PUBLIC
        $<TARGET_PROPERTY:${VARNOK_JUCE_TARGET},INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:${VARNOK_JUCE_TARGET},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PUBLIC
        $<TARGET_PROPERTY:${VARNOK_JUCE_TARGET},INTERFACE_COMPILE_DEFINITIONS>
        $<TARGET_PROPERTY:${VARNOK_JUCE_TARGET},COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PUBLIC ${VARNOK_JUCE_TARGET})
endfunction()
