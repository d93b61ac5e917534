/*
 * Pushes damaged audio, MIDI and automation through the complete processor, once for each sample
 * rate, and checks every sample that comes out on the first channel. For each rate it builds the
 * input, then loops over blocks: fill the buffer, add events, disturb the parameters, process,
 * check. The disturbance ends halfway through, after which the settings go back to their defaults,
 * and the last quarter of the output is measured for a clear pitch.
 */
#include "PitchMeasure.h"
#include "VarnokTunerAudioProcessor.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <random>

// Random block sizes, every common rate, automation of all parameters (with NaN, infinities and
// far-out values among the normalised ones, and far-out raw values), held MIDI notes, and an input
// that mixes a voice with silence, DC, full-scale noise and bursts of non-finite samples.
TEST(ProcessorStress, OutputStaysFiniteAndBoundedAndTheTunersRelock)
{
    // A fixed seed makes a failure repeatable. All rates draw from this one generator, so adding
    // or removing a draw changes everything that follows it.
    std::mt19937 random(1234);
    const double rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
    for (const double rate : rates)
    {
        VarnokTunerAudioProcessor p;
        // The 4096 is also the largest block size drawn below, so no block exceeds what the
        // processor was prepared for.
        p.prepareToPlay(rate, 4096);
        const auto& parameters = p.getParameters();

        testkit::VoiceRecipe recipe;
        recipe.sampleRate = rate;
        recipe.seconds = 1.6;
        recipe.pitch = testkit::vibrato(testkit::noteToHz(48.3), 40.0, 5.5);
        auto input = testkit::generateVoice(recipe);
        const std::size_t n = input.size();
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        // Over the 1.6 seconds this gives silence from 0.2 to 0.4 s, a constant 0.7 up to 0.45 s,
        // noise up to 0.6 s, and then 500 samples alternating between infinity and NaN. The voice
        // remains before and after.
        for (std::size_t i = n / 8; i < n / 4; ++i)
            input[i] = 0.0f;
        for (std::size_t i = n / 4; i < n / 4 + n / 32; ++i)
            input[i] = 0.7f;
        for (std::size_t i = n / 4 + n / 32; i < 3 * n / 8; ++i)
            input[i] = noise(random);
        for (std::size_t i = 3 * n / 8; i < 3 * n / 8 + 500; ++i)
            input[i] = (i % 2) ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();

        juce::AudioBuffer<float> buffer(2, 4096);
        std::uniform_int_distribution<int> blockSize(1, 4096);
        std::uniform_int_distribution<int> noteDistribution(30, 80);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The values 1.5 and -0.5 lie just outside the normalised range; the others are non-finite
        // or far beyond it.
        const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 1.0e9f,
                                 -1.0e9f,
                                 1.5f,
                                 -0.5f};
        std::uniform_int_distribution<std::size_t> hostilePick(0, std::size(hostile) - 1);
        std::vector<float> output;
        output.reserve(n);
        std::size_t at = 0;
        int block = 0;
        bool settled = false;
        while (at < n)
        {
            // At least 1 and at most what is left, so the loop advances each time and the last
            // block ends exactly with the input.
            const int count =
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blockSize(random)), n - at));
            // The last argument keeps the memory already allocated for 4096 samples when the block
            // is smaller.
            buffer.setSize(2, count, false, false, true);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample(c, i, input[at + static_cast<std::size_t>(i)]);

            juce::MidiBuffer midi;
            // Decided once by the start of the block, so a stressed block may run past the middle
            // of the signal.
            const bool stressing = at < n / 2;
            if (stressing && block % 7 == 3)
                midi.addEvent(juce::MidiMessage::noteOn(1, noteDistribution(random), 0.7f), 0);
            if (block % 11 == 5)
                midi.addEvent(juce::MidiMessage::allNotesOff(1), count - 1);
            // The stress stays within the first half of the signal; then automation returns
            // every parameter to its default and the end can settle.
            if (stressing)
            {
                for (auto* parameter : parameters)
                {
                    // One draw splits the cases: 12 % get an ordinary value, 5 % a hostile one
                    // through the host's path, 3 % a hostile one straight into the raw value, and
                    // the remaining 80 % stay as they are.
                    const float roll = unit(random);
                    if (roll < 0.12f)
                        parameter->setValueNotifyingHost(unit(random));
                    else if (roll < 0.17f)
                        parameter->setValueNotifyingHost(hostile[hostilePick(random)]);
                    else if (roll < 0.2f)
                    {
                        // As a wrapper that writes plain values unchecked would.
                        const auto& id = dynamic_cast<juce::RangedAudioParameter*>(parameter)->paramID;
                        p.tunerOptions->parameters.getRawParameterValue(id)->store(hostile[hostilePick(random)]);
                    }
                }
                // Switches between the live and the graph chain every 13 blocks, starting with the
                // first. The switch is not one of the parameters, so the reset below leaves it
                // where it last was.
                if (block % 13 == 0)
                    p.tunerOptions->live.property.setValue(! p.tunerOptions->live.property.getValue());
            }
            else if (! settled)
            {
                for (auto* parameter : parameters)
                    parameter->setValueNotifyingHost(parameter->getDefaultValue());
                midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
                settled = true;
            }

            p.processBlock(buffer, midi);
            for (int i = 0; i < count; ++i)
            {
                const float y = buffer.getSample(0, i);
                ASSERT_TRUE(std::isfinite(y)) << rate << " Hz at " << at + static_cast<std::size_t>(i);
                // Far above full scale, so it lets loud peaks pass and catches a signal that runs
                // away.
                ASSERT_LT(std::abs(y), 64.0f) << rate << " Hz at " << at + static_cast<std::size_t>(i);
                output.push_back(y);
            }
            at += static_cast<std::size_t>(count);
            ++block;
        }

        // After the bursts the voice comes back with a clear pitch: the chain locked again.
        if (rate >= 22050)
        {
            testkit::PitchMeasureOptions options;
            options.threshold = 0.6;
            int voiced = 0, windows = 0;
            // Windows of 4096 samples, each half overlapping the one before. With 76800 samples
            // this makes 8 windows, and at least 5 of them must show a pitch.
            for (std::size_t s = 3 * n / 4; s + 4096 <= n; s += 2048, ++windows)
                voiced += testkit::measurePitch(output, rate, s, 4096, options) ? 1 : 0;
            EXPECT_GT(voiced, windows / 2) << rate << " Hz";
        }
    }
}
