// Damaged saved states, as a failing disk or an interrupted copy leaves a project: single bytes
// changed, the block cut short, bytes appended. Every load either succeeds or shows the
// state-load alert and falls back to the default options, an empty note graph and overview.

#include "ParameterIds.h"
#include "VarnokTunerAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

const std::array<juce::String, 4> chunkNames{"GUI State", "Settings", "Graph Data", "Waveform Data"};

// Something other than the defaults in every chunk.
void populate(VarnokTunerAudioProcessor& p)
{
    p.guiState->insertDefault("mainTabIndex", 1);
    p.guiState->insertDefault("formantEditing", true);

    p.tunerOptions->setParameterValue(parameter_ids::retuneSpeed, 35.0f);
    p.tunerOptions->setParameterValue(parameter_ids::pitchShift, 120.0f);
    p.tunerOptions->setActiveScale(3, 2);
    p.tunerOptions->setNoteState(64, 2, true, true);
    p.tunerOptions->live.property.setValue(true);

    std::optional<Tuning> tuning;
    tuning.emplace(nullptr, 60.0f, 10.0f, 4.0f, 0.5f, 0.7f);
    auto note = std::make_shared<GraphObject>(500, tuning, 1.0f);
    std::vector<PitchFrame> frames;
    for (int i = 0; i < 30; ++i)
        frames.push_back({59.7f + 0.01f * static_cast<float>(i), 59.9f});
    note->addFrames(frames, true);
    p.graphData->addObject(note);
    auto stretch = std::make_shared<GraphObject>(530, std::nullopt, 0.0f);
    stretch->addFrames(std::vector<PitchFrame>(12), true);
    p.graphData->addObject(stretch);

    p.waveformData->records = {{0, -0.4f, 0.3f}, {40, -0.2f, 0.6f}, {80, -0.05f, 0.1f}};
}

using Bytes = std::vector<char>;

Bytes stateOf(VarnokTunerAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    const auto* data = static_cast<const char*>(block.getData());
    return Bytes(data, data + block.getSize());
}

int32_t int32At(const Bytes& bytes, std::size_t at)
{
    return static_cast<int32_t>(juce::ByteOrder::littleEndianInt(bytes.data() + at));
}

// Where each chunk's length field starts; the fifth entry is the end of the fourth chunk.
std::array<std::size_t, 5> chunkStarts(const Bytes& state)
{
    std::array<std::size_t, 5> starts{};
    for (std::size_t k = 0; k < 4; ++k)
        starts[k + 1] = starts[k] + 4 + static_cast<std::size_t>(int32At(state, starts[k]));
    return starts;
}

std::size_t chunkAt(const std::array<std::size_t, 5>& starts, std::size_t offset)
{
    std::size_t k = 0;
    while (k < 3 && offset >= starts[k + 1])
        ++k;
    return k;
}

Bytes settingsChunk(const Bytes& state)
{
    const auto starts = chunkStarts(state);
    return Bytes(state.begin() + static_cast<std::ptrdiff_t>(starts[1]),
                 state.begin() + static_cast<std::ptrdiff_t>(starts[2]));
}

struct Load
{
    bool alerted = false;
    std::size_t chunk = 0; // the chunk the alert names
    juce::String message;
};

// Loads a block into p and reports the alert it raised, after checking what a failed load
// must leave behind.
Load load(VarnokTunerAudioProcessor& p, const Bytes& block, const Bytes& defaultSettings, const std::string& what)
{
    p.pendingAlert.reset();
    p.pendingAlertText.reset();
    p.setStateInformation(block.data(), static_cast<int>(block.size()));

    Load result;
    if (p.pendingAlertText == nullptr)
    {
        EXPECT_EQ(p.pendingAlert, nullptr) << what;
        return result;
    }
    result.alerted = true;
    EXPECT_NE(p.pendingAlert, nullptr) << what;
    const auto& title = p.pendingAlertText->title;
    result.chunk = chunkNames.size();
    for (std::size_t k = 0; k < chunkNames.size(); ++k)
        if (title == "Error loading " + chunkNames[k])
            result.chunk = k;
    EXPECT_LT(result.chunk, chunkNames.size()) << what << ": " << title;
    result.message = p.pendingAlertText->message;

    EXPECT_EQ(settingsChunk(stateOf(p)), defaultSettings) << what << ": the options are back at their defaults";
    EXPECT_TRUE(p.graphData->objects.empty()) << what;
    EXPECT_TRUE(p.waveformData->records.empty()) << what;
    return result;
}

const juce::String unknownError = "An unknown Error occurred.";
const juce::String olderData = "The data was saved with an older, incompatible version.";
const juce::String newerData = "The data was saved with a newer, incompatible version.";

class DamagedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VarnokTunerAudioProcessor fresh;
        defaultSettings = settingsChunk(stateOf(fresh));
        VarnokTunerAudioProcessor source;
        populate(source);
        saved = stateOf(source);
        starts = chunkStarts(saved);
        ASSERT_EQ(starts[4], saved.size());
        ASSERT_NE(settingsChunk(saved), defaultSettings);
    }

    Bytes defaultSettings;
    Bytes saved;
    std::array<std::size_t, 5> starts{};
    VarnokTunerAudioProcessor p;
};

} // namespace

// A block cut anywhere inside its four chunks fails the chunk the cut falls in.
TEST_F(DamagedState, EveryTruncationFailsTheChunkItCuts)
{
    for (std::size_t length = 0; length < saved.size(); ++length)
    {
        const Bytes cut(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length));
        const auto what = "cut to " + std::to_string(length) + " bytes";
        const auto loaded = load(p, cut, defaultSettings, what);
        ASSERT_TRUE(loaded.alerted) << what;
        EXPECT_EQ(loaded.chunk, chunkAt(starts, length)) << what;
        EXPECT_EQ(loaded.message, unknownError) << what;
    }
}

TEST_F(DamagedState, AppendedBytesAreIgnored)
{
    std::mt19937 random(7);
    for (std::size_t extra : {1u, 3u, 8u, 29u, 4096u})
    {
        Bytes longer = saved;
        for (std::size_t i = 0; i < extra; ++i)
            longer.push_back(static_cast<char>(random()));
        const auto what = std::to_string(extra) + " bytes appended";
        EXPECT_FALSE(load(p, longer, defaultSettings, what).alerted) << what;
        EXPECT_EQ(stateOf(p), saved) << what;
    }
}

// A changed byte breaks at most its own chunk; a changed version names its direction; a changed
// length may shift the chunks after it, which then fail instead.
TEST_F(DamagedState, EveryChangedByteLoadsOrFailsAtItsChunk)
{
    std::mt19937 random(20);
    int failed = 0;
    for (std::size_t at = 0; at < saved.size(); ++at)
        for (int round = 0; round < 3; ++round)
        {
            Bytes changed = saved;
            const auto delta = static_cast<char>(1 + random() % 255);
            changed[at] = static_cast<char>(changed[at] + delta);
            const auto what = "byte " + std::to_string(at) + " changed by " + std::to_string(static_cast<int>(delta));
            const auto k = chunkAt(starts, at);
            const auto within = at - starts[k];
            const auto loaded = load(p, changed, defaultSettings, what);
            if (loaded.alerted)
                ++failed;

            if (within < 4)
            {
                ASSERT_TRUE(loaded.alerted) << what << ": a chunk length";
                EXPECT_GE(loaded.chunk, k) << what;
            }
            else if (within < 8)
            {
                ASSERT_TRUE(loaded.alerted) << what << ": a record version";
                EXPECT_EQ(loaded.chunk, k) << what;
                EXPECT_EQ(loaded.message,
                          int32At(changed, starts[k] + 4) < int32At(saved, starts[k] + 4) ? olderData : newerData)
                    << what;
            }
            else if (loaded.alerted)
            {
                EXPECT_EQ(loaded.chunk, k) << what;
            }
        }
    EXPECT_GT(failed, 0);
}
