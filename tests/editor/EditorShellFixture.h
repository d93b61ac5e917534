#pragma once
// A product processor with its editor opened and closed as a host does (createEditorIfNeeded, then
// deleting the editor), GUI-state records written as bytes, and damaged state blocks for load
// errors. Restores the desktop scale to 1 afterwards, since every editor sets it for the process.

#include "MessageLoop.h"
#include "OpenGLDriver.h"
#include "PluginEditor.h"
#include "PluginEditorComponent.h"
#include "RecordBytes.h"
#include "VarnokTunerAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace editor_tests
{

// The "guiSize" record: version, body length, then the body's int32 fields, little-endian.
inline juce::MemoryBlock sizeRecord(std::initializer_list<juce::int32> body, juce::int32 version = 0)
{
    juce::MemoryOutputStream out;
    out.writeInt(version);
    out.writeInt(static_cast<int>(body.size() * 4));
    for (const auto field : body)
        out.writeInt(field);
    return out.getMemoryBlock();
}

inline testkit::Bytes bytesOf(const juce::var& value)
{
    const auto* block = value.getBinaryData();
    if (block == nullptr)
        return {};
    const auto* data = static_cast<const std::uint8_t*>(block->getData());
    return testkit::Bytes(data, data + block->getSize());
}

inline testkit::Bytes bytesOf(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*>(block.getData());
    return testkit::Bytes(data, data + block.getSize());
}

// A state block whose first chunk (the GUI state) carries a record of the given version and
// nothing else: version 1 fails as newer than the store's.
inline juce::MemoryBlock stateWithGuiStateVersion(juce::int32 version)
{
    juce::MemoryOutputStream out;
    out.writeInt(8);
    out.writeInt(version);
    out.writeInt(0);
    return out.getMemoryBlock();
}

class EditorShellTest : public testing::Test
{
protected:
    void TearDown() override
    {
        close();
        // What the editor's life left posted (a connection attempt's hand-over, say) is delivered
        // while the processor still stands; an attempt still under way finds its owner gone later,
        // which the playhead allows for.
        EXPECT_TRUE(testkit::deliverPostedMessages());
        processor.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    }

    PluginEditor& open()
    {
        close();
        editor.reset(processor->createEditorIfNeeded());
        auto* product = dynamic_cast<PluginEditor*>(editor.get());
        if (product == nullptr)
            throw std::runtime_error("createEditor made no PluginEditor");
        return *product;
    }

    // As the framework's wrappers close it: the processor lets go of it first.
    void close()
    {
        // The Graphical page is an OpenGL view.
        varnok_audio::keepOpenGLDriverLoaded();
        if (editor != nullptr)
            processor->editorBeingDeleted(editor.get());
        editor.reset();
    }

    PluginEditorComponent& contentOf(PluginEditor& shown)
    {
        return dynamic_cast<PluginEditorComponent&>(*shown.getContent());
    }

    juce::Value& guiValue(const juce::Identifier& key) { return processor->guiState->getValue(key); }

    void loadState(const juce::MemoryBlock& block)
    {
        processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    }

    std::unique_ptr<VarnokTunerAudioProcessor> processor = std::make_unique<VarnokTunerAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

} // namespace editor_tests
