// The Simple and Advanced pages of the product's editor as a user meets them: a voice sung a little
// sharp of A3 plays through the processor on an audio thread, so the meter names the note and
// shows the pull and the keys light under the output; and a key and scale sent by the stand-in
// scale sender shows on both pages within a second.

#include "EditorShellFixture.h"

#include "AdvancedTab.h"
#include "DesktopWindows.h"
#include "PixelProbe.h"
#include "ScaleReceiver.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "Screenshots.h"
#include "SimpleTab.h"
#include "StandInScaleSender.h"
#include "VoiceGenerator.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using editor_tests::EditorShellTest;

namespace
{

// Property holding the index of the tab in front: 0 is the Simple page and 1 the Advanced page,
// the same order as the pages that simplePage and advancedPage pick out.
const juce::Identifier tabIndexKey("mainTabIndex");

// Plays a looped voice through the processor in real time, block by block, as a host's audio
// thread does, until it is destroyed.
class AudioThread
{
public:
    // blockSize and the 10 ms step in run() belong together: 480 samples at 48000 Hz last exactly
    // 10 ms. Change either constant and the step must change too, or the voice no longer plays in
    // real time.
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 480;

    // The voice must hold at least one sample, since run() indexes it and takes a remainder by its
    // size. The processor is kept by reference and must outlive this object.
    AudioThread(juce::AudioProcessor& processorToPlay, std::vector<float> voiceToLoop)
        : processor(processorToPlay), voice(std::move(voiceToLoop))
    {
        // Preparation finishes on the calling thread before the audio thread exists, so no block
        // can reach an unprepared processor.
        processor.prepareToPlay(sampleRate, blockSize);
        thread = std::thread([this] { run(); });
    }

    ~AudioThread()
    {
        // The loop reads the flag once per block, so the join waits for at most the current block
        // and its sleep. Without the join, destroying a running std::thread would terminate the
        // program.
        running.store(false);
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        size_t position = 0;
        auto due = std::chrono::steady_clock::now();
        while (running.load())
        {
            // The buffer is refilled for every block because processBlock works in place and
            // leaves its output there. The position carries over between blocks, so the voice runs
            // on without a break and wraps at its end.
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = voice[position];
                position = (position + 1) % voice.size();
                buffer.setSample(0, i, sample);
                buffer.setSample(1, i, sample);
            }
            processor.processBlock(buffer, midi);
            // The deadline advances from the previous deadline, not from the current time, so
            // processing time adds no drift. After a late block the sleep returns at once until
            // the loop has caught up.
            due += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(due);
        }
    }

    juce::AudioProcessor& processor;
    const std::vector<float> voice;
    // Atomic because the destructor writes it on the test's thread while run() reads it on the
    // audio thread.
    std::atomic<bool> running{true};
    std::thread thread;
};

class PagesOnScreen : public EditorShellTest
{
protected:
    // Casting to a reference throws std::bad_cast if the page at this index has another type, so a
    // changed page order fails here and not later in a test.
    SimpleTab& simplePage(PluginEditor& shown) { return dynamic_cast<SimpleTab&>(*contentOf(shown).tabs->pages.at(0)); }
    AdvancedTab& advancedPage(PluginEditor& shown)
    {
        return dynamic_cast<AdvancedTab&>(*contentOf(shown).tabs->pages.at(1));
    }

    juce::Image captureEditor(PluginEditor& shown) { return testkit::captureScreen(testkit::screenPixelBounds(shown)); }
};

// With nothing selected, the box displays its placeholder, so that text is returned: the result is
// what a user reads in either case.
juce::String shownScale(const varnok_audio::RootScaleSelection& boxes)
{
    const auto& box = *boxes.scaleBox;
    return box.getSelectedItemIndex() < 0 ? box.getTextWhenNothingSelected() : box.getText();
}

// The editor opened in C major, with A3 sung 30 cents sharp playing: pulled down to A3.
class PagesWithAVoice : public PagesOnScreen
{
protected:
    // Scale and page are set before the editor opens, and the audio starts last, once the window
    // is up.
    PluginEditor& openWithAVoice(int page)
    {
        processor->tunerOptions->setActiveScale(1, 0);
        guiValue(tabIndexKey).setValue(page);
        auto& shown = open();
        EXPECT_TRUE(testkit::showOnDesktop(shown, {0, 0}));

        testkit::VoiceRecipe recipe;
        // The recipe has to use the playback rate; a voice generated at another rate would sound
        // at a different pitch.
        recipe.sampleRate = AudioThread::sampleRate;
        recipe.seconds = 2.0;
        // A3 is MIDI note 57, and 0.3 of a semitone is 30 cents.
        recipe.pitch = testkit::steadyPitch(testkit::noteToHz(57.3));
        audio = std::make_unique<AudioThread>(*processor, testkit::generateVoice(recipe));
        return shown;
    }

    void TearDown() override
    {
        // The audio thread calls into the fixture's processor, so it is stopped before the base
        // class tears anything down.
        audio.reset();
        PagesOnScreen::TearDown();
    }

    std::unique_ptr<AudioThread> audio;
};

// Bright accent pixels: a lit key or the correction bar.
std::function<bool(juce::Colour)> accentLike()
{
    // The wide tolerance also accepts the accent blended with a key's own colour.
    return testkit::near(juce::Colour(0xff00f0ff), 60);
}

TEST_F(PagesWithAVoice, OnTheSimplePageTheKeyOfTheOutputPitchClassLights)
{
    auto& shown = openWithAVoice(0);
    auto& simple = simplePage(shown);
    // These keys are indexed by pitch class: 57 % 12 = 9, which is A.
    auto& keyA = *simple.keyboardSegment->keyboard.keys.at(9);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return simple.isShowing() && keyA.highlight > 0.8f; }))
        << "awaited the A key lit; it is at " << keyA.highlight;
    // The other six notes of C major must stay dark.
    for (int pitchClass : {0, 2, 4, 5, 7, 11})
        EXPECT_LT(simple.keyboardSegment->keyboard.keys.at(static_cast<size_t>(pitchClass))->highlight, 0.3f)
            << pitchClass;

    // Both bounds are in screen pixels, while the captured picture starts at the editor's corner;
    // subtracting that corner gives coordinates within the picture.
    const auto keyArea = testkit::screenPixelBounds(keyA) - testkit::screenPixelBounds(shown).getTopLeft();
    // Below the black keys, the white A is blended towards the accent.
    const auto lower = keyArea.withTrimmedTop(keyArea.getHeight() * 3 / 4);
    juce::Image picture;
    EXPECT_TRUE(testkit::waitForScreen(
        shown,
        [&](const juce::Image& onScreen)
        { return testkit::countPixels(onScreen, lower, accentLike()) > lower.getWidth() * lower.getHeight() / 2; },
        "the A key lit on screen", picture));
    EXPECT_GT(testkit::countPixels(picture, lower, accentLike()), lower.getWidth() * lower.getHeight() / 2)
        << "the A key lit in the accent on screen";
    testkit::saveScreenshot(picture);
}

TEST_F(PagesWithAVoice, OnTheAdvancedPageTheMeterNamesTheTargetAndShowsThePull)
{
    auto& shown = openWithAVoice(1);
    auto& advanced = advancedPage(shown);
    auto& meter = advanced.correctionMeter;
    auto& keyA3 = *advanced.keyboardView->keyboard.getKeyForNote(57);
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&] { return advanced.isShowing() && meter.hasReading && keyA3.highlight > 0.8f; }))
        << "awaited a meter reading and the A3 key lit; reading " << meter.hasReading << ", A3 " << keyA3.highlight;
    EXPECT_EQ(meter.targetNote, 57);
    // The output is pulled down from the input: the bar grows left of the gap.
    EXPECT_LT(meter.correction, -0.1f);
    EXPECT_LT(meter.getBarLength(), 0);

    const auto origin = testkit::screenPixelBounds(shown).getTopLeft();
    const auto meterArea = testkit::screenPixelBounds(meter) - origin;
    // The bar is looked for in the bottom 15 percent of the meter.
    const auto bar = meterArea.withTrimmedTop(meterArea.getHeight() * 85 / 100);
    const auto leftHalf = bar.withWidth(bar.getWidth() / 2);
    // Starts two pixels past the middle, leaving the gap out of the count: for a width of 200 the
    // left half covers 0 to 99 and this one 102 to 199.
    const auto rightHalf = bar.withTrimmedLeft(bar.getWidth() / 2 + 2);
    juce::Image picture;
    EXPECT_TRUE(testkit::waitForScreen(
        shown,
        [&](const juce::Image& onScreen)
        {
            return testkit::countPixels(onScreen, leftHalf, accentLike()) > 10 &&
                   testkit::countPixels(onScreen, testkit::screenPixelBounds(keyA3) - origin, accentLike()) > 100;
        },
        "the correction bar and the A3 key drawn", picture));
    EXPECT_GT(testkit::countPixels(picture, leftHalf, accentLike()), 10) << "the correction bar left of the gap";
    EXPECT_EQ(testkit::countPixels(picture, rightHalf, accentLike()), 0) << "nothing right of the gap";
    EXPECT_GT(testkit::countPixels(picture, testkit::screenPixelBounds(keyA3) - origin, accentLike()), 100)
        << "the A3 key lit on the Advanced keyboard";
    testkit::saveScreenshot(picture);
}

TEST_F(PagesOnScreen, AScaleFromTheScaleSenderShowsOnBothPagesWithinASecond)
{
    auto& shown = open();
    ASSERT_TRUE(testkit::showOnDesktop(shown, {0, 0}));
    auto& simple = simplePage(shown);
    auto& advanced = advancedPage(shown);

    varnok_audio::StandInScaleSender sender(0);
    ASSERT_TRUE(sender.isListening());
    ScaleReceiver receiver(processor->tunerOptions, sender.getPort());
    // sendToAll reaches only connected receivers, so the message waits for the connection.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return sender.getNumConnections() == 1; }))
        << "awaited the receiver connected to the sender";

    varnok_audio::ScaleMessage message;
    message.scaleIndex = 1;
    message.root = 2;
    // Taken before sending, so the measured time covers delivery as well as the update of both
    // pages.
    const auto sent = juce::Time::getMillisecondCounterHiRes();
    ASSERT_EQ(sender.sendToAll(message), 1);
    // D major contains C sharp but not C, so state 1 on C means excluded and state 0 on C sharp
    // (note 61, 61 % 12 = 1) means allowed.
    const auto bothShowDMajor = [&]
    {
        return simple.keyboardSegment->rootBox->getText() == "D" && shownScale(*simple.keyboardSegment) == "Major" &&
               advanced.rootScaleSelection->rootBox->getText() == "D" &&
               shownScale(*advanced.rootScaleSelection) == "Major" &&
               simple.keyboardSegment->keyboard.keys[0]->noteState == 1 &&
               advanced.keyboardView->keyboard.getKeyForNote(61)->noteState == 0;
    };
    ASSERT_TRUE(testkit::runMessageLoopUntil(bothShowDMajor)) << "awaited D major on both pages";
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - sent;
    EXPECT_LT(elapsed, 1000.0) << "D major took " << elapsed << " ms to show";

    // On screen too: the Simple page's C key greyed as excluded, its C# white as allowed.
    auto& keyC = *simple.keyboardSegment->keyboard.keys[0];
    const auto excludedKey = testkit::near(juce::Colour(varnok_audio::VerticalKey::excludedKeyColour), 6);
    juce::Image picture;
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            // Each turn replaces the picture, so the screenshot saved below is the last one
            // examined, even when the wait fails.
            picture = captureEditor(shown);
            const auto keyArea = testkit::screenPixelBounds(keyC) - testkit::screenPixelBounds(shown).getTopLeft();
            const auto lower = keyArea.withTrimmedTop(keyArea.getHeight() * 3 / 4);
            return testkit::countPixels(picture, lower, excludedKey) > lower.getWidth() * lower.getHeight() / 2;
        }))
        << "awaited the C key drawn as excluded";
    testkit::saveScreenshot(picture);
}

} // namespace
