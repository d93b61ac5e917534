# The plug-in: JUCE's LV2, VST3 and Standalone wrappers around one processor. Its shared-code
# target, VarnokTuner, is the project's one JUCE compile (see VarnokJuce.cmake).
set(VARNOK_LV2_URI "https://plugins.varnokaudio.invalid/varnoktuner")
juce_add_plugin(VarnokTuner
    COMPANY_NAME "VarnokAudio"
    COMPANY_WEBSITE ""
    PRODUCT_NAME "VarnokTuner"
    VERSION 1.0.12
    PLUGIN_MANUFACTURER_CODE Vrnk
    PLUGIN_CODE Vtun
    FORMATS LV2 VST3 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    VST3_CATEGORIES Fx Pitch
    LV2URI "${VARNOK_LV2_URI}"
    COPY_PLUGIN_AFTER_BUILD FALSE)

set(VARNOK_PLUGIN_SOURCES
    ${CMAKE_SOURCE_DIR}/processor/MidiNoteState.cpp
    ${CMAKE_SOURCE_DIR}/processor/MidiNoteState.h
    ${CMAKE_SOURCE_DIR}/processor/PluginEntry.cpp
    ${CMAKE_SOURCE_DIR}/processor/VarnokAudioPluginProcessor.cpp
    ${CMAKE_SOURCE_DIR}/processor/VarnokAudioPluginProcessor.h
    ${CMAKE_SOURCE_DIR}/processor/VarnokTunerAudioProcessor.cpp
    ${CMAKE_SOURCE_DIR}/processor/VarnokTunerAudioProcessor.h)
target_sources(VarnokTuner PRIVATE ${VARNOK_PLUGIN_SOURCES})
# Warnings as errors for our sources only, not for the framework's modules compiled here too.
set_source_files_properties(${VARNOK_PLUGIN_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Werror")
target_include_directories(VarnokTuner PUBLIC ${CMAKE_SOURCE_DIR}/processor)
# Debian's wrappers fall back to the plug-in's name as its LV2 URI unless the URI is defined
# before their settings check, so it is passed on the command line too.
target_compile_definitions(VarnokTuner PUBLIC ${VARNOK_JUCE_DEFINITIONS} JUCE_VST3_CAN_REPLACE_VST2=0
                                              "JucePlugin_LV2URI=\"${VARNOK_LV2_URI}\"")
target_link_libraries(VarnokTuner
    PRIVATE ${VARNOK_JUCE_MODULES}
    PUBLIC juce::juce_recommended_config_flags processor model engine links rewire widgets editor
           CURL::libcurl Threads::Threads ${CMAKE_DL_LIBS} PkgConfig::JUCE_LINUX_DEPS)
