/*
 * Runs one render from input file to output file. The input is loaded whole, a processor is
 * created and set up from the saved state and the options, and the audio is passed through it
 * block by block into a buffer that is written at the end. Between blocks the session runs the
 * message loop itself, because the note graph is drained by a timer that fires only there. The
 * set-up order matters: later steps override what the loaded state set, and the processor is
 * prepared after them. State and audio are written only after the last messages have been handled.
 */
#include "RenderSession.h"

#include "OutputFile.h"
#include "ProductBridge.h"
#include "ScaleDefinition.h"
#include "StateFile.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

// The host's transport: tempo, 4/4, and a position that runs while playing.
class RenderSession::TransportPlayHead : public juce::AudioPlayHead
{
public:
    TransportPlayHead(double tempo, bool isPlaying) : bpm(tempo), playing(isPlaying) {}

    // Both times come from the one sample counter, so they cannot disagree: 24000 samples at 48000
    // Hz is 0.5 seconds.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(bpm);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
        info.setTimeInSamples(timeInSamples);
        info.setTimeInSeconds(static_cast<double>(timeInSamples) / sampleRate);
        info.setIsPlaying(playing);
        return info;
    }

    double bpm;
    bool playing;
    // Replaced by run() with the input's rate before the processor sees the play head.
    double sampleRate = 48000.0;
    // Start of the coming block. render() moves it on after each block while playing; when stopped
    // it stays at 0.
    int64_t timeInSamples = 0;
};

// Ticks at the note graph's drain period, started after the graph's own timer: the framework fires
// due timers in the order they fall due, so each tick counted here comes after a drain.
class RenderSession::DrainTicker : public juce::Timer
{
public:
    // Runs inside the dispatch loop that pumpMessages starts, on the same thread that reads the
    // count, so a plain int is enough.
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

RenderSession::RenderSession(const RenderHostOptions& optionsToUse, std::ostream& outStream, std::ostream& errStream)
    : options(optionsToUse), out(outStream), err(errStream)
{
}

// The processor holds a plain pointer to the play head, so it is cleared before the members are
// destroyed. There is no processor when run() ended early.
RenderSession::~RenderSession()
{
    if (processor)
    {
        processor->releaseResources();
        processor->setPlayHead(nullptr);
    }
}

// Returns the exit status: 2 for a refused output target or an unusable state file, 1 for other
// failures, 0 once everything is written.
int RenderSession::run()
{
    // A target that would be refused is refused before any work.
    for (const auto* path : {&options.outputPath, &options.stateOut})
    {
        std::string error;
        if (! path->empty() &&
            ! app_files::isWritableOutputTarget(juce::File::getCurrentWorkingDirectory().getChildFile(*path), error))
        {
            err << "render-host: " << error << "\n";
            return 2;
        }
    }
    // The input comes first because it sets the sample rate that the play head, the MIDI offsets
    // and the processor depend on.
    if (! loadInput() || ! loadMidi())
        return 1;

    processor.reset(product_bridge::createProcessor());
    if (processor == nullptr)
    {
        err << "render-host: the processor could not be created\n";
        return 1;
    }

    // The state is loaded before any option is applied, since loading it later would undo them.
    if (! applyState())
        return 2;
    if (options.live && ! product_bridge::setLive(*processor, *options.live))
    {
        err << "render-host: the processor has no live switch\n";
        return 1;
    }
    // Follows the live switch on purpose of order: graphical mode turns live off, so with both
    // --live and --graphical the render ends up graphical.
    if (options.graphical)
        product_bridge::setGraphicalMode(*processor, true);
    if (! applyParameters() || ! applyScale())
        return 1;

    playHead = std::make_unique<TransportPlayHead>(options.bpm, options.play);
    playHead->sampleRate = sampleRate;
    processor->setPlayHead(playHead.get());

    // The plug-in's two inputs take a stereo file as a stereo track; a mono file feeds both.
    processor->setPlayConfigDetails(processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels(),
                                    sampleRate, options.blockSize);
    // Comes after state, modes and parameters, so the processor is prepared with its final
    // settings. render() asks for the latency only after this.
    processor->prepareToPlay(sampleRate, options.blockSize);

    render();
    // Zero seconds is the special value that runs the message loop for 350 ms. It gives the timers
    // time to drain what the last blocks recorded before the notes are counted and the state is
    // saved.
    pumpMessages(0, false);

    reportedLatency = processor->getLatencySamples();
    out << "render-host: " << input.getNumSamples() << " samples at " << sampleRate << " Hz, "
        << (product_bridge::isLive(*processor) ? "live tuner" : "graph tuner")
        << (options.graphical ? ", graphical mode" : "") << (options.play ? ", playing" : ", stopped") << "\n";
    out << "render-host: reported latency " << reportedLatency << " samples"
        << (options.compensateLatency ? " (taken out of the output)" : " (kept: the output starts that late)") << "\n";
    if (options.graphical)
        out << "render-host: the note graph holds " << product_bridge::noteCount(*processor) << " notes\n";
    product_bridge::reportPendingAlert(*processor, err);

    // The state goes first; if it cannot be written, the audio is not written either.
    if (! writeState() || ! writeOutput())
        return 1;
    out << "render-host: wrote " << options.outputPath << "\n";
    return 0;
}

// Fills input and sampleRate, or prints the reason and returns false. Relative paths are taken
// from the working directory, and absolute ones are used as they are.
bool RenderSession::loadInput()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(options.inputPath));
    if (! file.existsAsFile())
    {
        err << "render-host: cannot read " << options.inputPath << ": no such file\n";
        return false;
    }
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        err << "render-host: cannot read " << options.inputPath << ": not an audio file this host reads\n";
        return false;
    }
    // 2147483648, one more than the largest int. Sample counts are ints from here on, so a length
    // must stay below it for the cast further down.
    constexpr juce::int64 maxSamples = juce::int64(1) << 31;
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples >= maxSamples || reader->numChannels == 0 ||
        reader->sampleRate < 8000 || reader->sampleRate > 384000)
    {
        err << "render-host: cannot read " << options.inputPath << ": empty, too long or at an unusable rate\n";
        return false;
    }
    // The length comes from the header; memory is taken only for samples the file can hold.
    const auto bytesPerFrame =
        std::max<juce::int64>(1, static_cast<juce::int64>(reader->numChannels) * (reader->bitsPerSample / 8));
    if (reader->lengthInSamples > file.getSize() / bytesPerFrame)
    {
        err << "render-host: cannot read " << options.inputPath << ": the file is shorter than its header says\n";
        return false;
    }
    sampleRate = reader->sampleRate;
    // Channels beyond the second are dropped.
    const int channels = static_cast<int>(std::min<unsigned int>(reader->numChannels, 2));
    input.setSize(channels, static_cast<int>(reader->lengthInSamples));
    if (! reader->read(&input, 0, input.getNumSamples(), 0, true, channels > 1))
    {
        err << "render-host: cannot read " << options.inputPath << ": the audio data is damaged\n";
        return false;
    }
    return true;
}

// Having no MIDI file is a success with an empty sequence.
bool RenderSession::loadMidi()
{
    if (options.midiPath.empty())
        return true;
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(options.midiPath));
    juce::FileInputStream stream(file);
    juce::MidiFile midiFile;
    if (! stream.openedOk() || ! midiFile.readFrom(stream))
    {
        err << "render-host: cannot read the MIDI file " << options.midiPath << "\n";
        return false;
    }
    // Uses the tempo events in the MIDI file, so note times do not follow --bpm.
    midiFile.convertTimestampTicksToSeconds();
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        midi.addSequence(*midiFile.getTrack(t), 0.0);
    // render() walks the events once with a single index, so the merged tracks must be in time
    // order.
    midi.sort();
    return true;
}

// False only when the file cannot be read as a state. setStateInformation returns nothing, so a
// problem it finds in the contents shows up later, through reportPendingAlert in run().
bool RenderSession::applyState()
{
    if (options.stateIn.empty())
        return true;
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(options.stateIn));
    juce::MemoryBlock block;
    std::string error;
    if (! app_files::readStateFile(file, product_bridge::largestStateBytes(), block, error))
    {
        err << "render-host: " << error << "\n";
        return false;
    }
    // Within the bound, which an int holds.
    processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    return true;
}

// Applies the settings in the order given, so the last one wins when an ID is repeated. The first
// bad one ends the render.
bool RenderSession::applyParameters()
{
    for (const auto& [id, text] : options.parameters)
    {
        juce::RangedAudioParameter* parameter = nullptr;
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                if (ranged->getParameterID() == juce::String(id))
                    parameter = ranged;
        if (parameter == nullptr)
        {
            err << "render-host: unknown parameter \"" << id << "\"; the parameters are:";
            for (auto* p : processor->getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                    err << " " << ranged->getParameterID();
            err << "\n";
            return false;
        }
        const juce::String valueText(text);
        const auto& range = parameter->getNormalisableRange();
        const double value = valueText.getDoubleValue();
        // getDoubleValue turns text such as "abc" into 0, which many ranges would accept, so the
        // characters are checked as well.
        const bool numeric = valueText.trim().containsOnly("0123456789.-+eE") && valueText.trim().isNotEmpty();
        if (! numeric || value < range.start || value > range.end)
        {
            err << "render-host: parameter \"" << id << "\" takes a number from " << range.start << " to " << range.end
                << ", not \"" << text << "\"\n";
            return false;
        }
        // Host parameters are set in normalised form: in a linear range from 0 to 100, 25 is
        // passed as 0.25.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(value)));
    }
    return true;
}

bool RenderSession::applyScale()
{
    if (options.scaleName.empty())
        return true;
    // The names are in table order, so the position of a match is the index forceScale expects.
    // Case is ignored.
    const auto names = product_bridge::scaleNames();
    int scaleIndex = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (juce::String(names[i]).equalsIgnoreCase(juce::String(options.scaleName)))
            scaleIndex = static_cast<int>(i);
    if (scaleIndex < 0)
    {
        err << "render-host: unknown scale \"" << options.scaleName << "\"; the scales are:";
        for (const auto& n : names)
            err << " \"" << n << "\"";
        err << "\n";
        return false;
    }
    // A pitch class counted from C as 0; a negative result means the name is not a note.
    const int root = pitchClassOfNoteName(juce::String(options.rootName));
    if (root < 0)
    {
        err << "render-host: unknown root \"" << options.rootName << "\"; the roots are:";
        for (const auto& name : product_bridge::rootNames())
            err << " " << name;
        err << " (or flats: Db Eb Gb Ab Bb)\n";
        return false;
    }
    return product_bridge::forceScale(*processor, scaleIndex, root);
}

// Feeds the input plus enough silence to push the delayed end out, and shifts the output back by
// the latency. With 1000 samples, a latency of 300 and blocks of 512, 1300 samples run as 512, 512
// and 276. The first block fills output 0 to 211 from its samples 300 to 511, and the last one
// fills 724 to 999.
void RenderSession::render()
{
    const int n = input.getNumSamples();
    const int inputChannels = processor->getTotalNumInputChannels();
    const int outputChannels = processor->getTotalNumOutputChannels();
    // The processor works in place, so the block must hold whichever is larger, its inputs or its
    // outputs.
    const int bufferChannels = std::max({1, inputChannels, outputChannels});
    const int latency = options.compensateLatency ? processor->getLatencySamples() : 0;
    const int total = n + latency;

    output.setSize(input.getNumChannels(), n);
    output.clear();
    juce::AudioBuffer<float> block(bufferChannels, options.blockSize);
    juce::MidiBuffer midiBlock;
    int midiIndex = 0;
    // The pace test also protects pumpMessages, which divides by the pace.
    const bool paced = options.graphical && options.play && options.pace > 0;
    if (paced)
    {
        drainTicker = std::make_unique<DrainTicker>();
        drainTicker->startTimer(product_bridge::noteGraphDrainMilliseconds());
    }

    for (int start = 0; start < total; start += options.blockSize)
    {
        const int count = std::min(options.blockSize, total - start);
        // The last block may be shorter. The final argument keeps the memory already allocated, so
        // the size can change without a new allocation.
        block.setSize(bufferChannels, count, false, false, true);
        block.clear();
        for (int c = 0; c < inputChannels; ++c)
        {
            const int source = std::min(c, input.getNumChannels() - 1);
            // Falls to 0 once the input is used up, and the cleared block then carries silence.
            // With 1000 samples, the block starting at 512 takes 488 and the one at 1024 takes
            // none.
            const int available = std::max(0, std::min(count, n - start));
            if (available > 0)
                block.copyFrom(c, 0, input, source, start, available);
        }

        midiBlock.clear();
        const double blockEndSeconds = static_cast<double>(start + count) / sampleRate;
        while (midiIndex < midi.getNumEvents())
        {
            const auto& message = midi.getEventPointer(midiIndex)->message;
            // An event exactly at the block's end belongs to the next block. The index stays on
            // it, so no event is sent twice.
            if (message.getTimeStamp() >= blockEndSeconds)
                break;
            // The event's place within the block: 0.015625 s at 48000 Hz is sample 750, which is
            // offset 238 in a block starting at 512. The limit keeps rounding, or a time before
            // the block, from giving an offset outside it.
            const int offset =
                juce::jlimit(0, count - 1, static_cast<int>(message.getTimeStamp() * sampleRate) - start);
            midiBlock.addEvent(message, offset);
            ++midiIndex;
        }

        // The host reports the position of the block's start; it advances while playing.
        processor->processBlock(block, midiBlock);
        if (playHead->playing)
            playHead->timeInSamples += count;

        for (int c = 0; c < output.getNumChannels(); ++c)
        {
            const int source = std::min(c, outputChannels - 1);
            for (int i = 0; i < count; ++i)
            {
                // Negative for the first latency samples, which are dropped. When the latency is
                // kept, the shift is 0 and the output has the delay in it.
                const int at = start + i - latency;
                if (at >= 0 && at < n && source >= 0)
                    output.setSample(c, at, block.getSample(source, i));
            }
        }
        pumpMessages(static_cast<double>(start + count) / sampleRate, paced);
    }
}

// Runs the message loop on the calling thread, which is what lets timers fire during the render.
// Unpaced, it runs briefly and only now and then; paced, it blocks until the note graph has caught
// up.
void RenderSession::pumpMessages(double audioSecondsDone, bool paced)
{
    auto* mm = juce::MessageManager::getInstance();
    if (! paced)
    {
        // Let timers run now and then so the audio-to-GUI queues keep draining.
        const double now = juce::Time::getMillisecondCounterHiRes();
        // At most one short run per 50 ms of real time, so a fast render is not slowed by every
        // block.
        if (audioSecondsDone == 0 || now - lastPumpMs > 50)
        {
            mm->runDispatchLoopUntil(audioSecondsDone == 0 ? 350 : 1);
            lastPumpMs = juce::Time::getMillisecondCounterHiRes();
        }
        return;
    }
    // Hold the render to the pace counted in the note graph's drains, not in wall-clock time, so
    // the drains keep up with the frames however slowly a loaded machine runs them.
    const double drainMs = product_bridge::noteGraphDrainMilliseconds();
    // Number of drains that should have happened by this point in the audio. With a drain period
    // of 20 ms and a pace of 4, each drain covers 80 ms of audio, so one second needs 12.5, cut to
    // 12.
    const auto drainsDue = static_cast<int>(audioSecondsDone * 1000.0 / (options.pace * drainMs));
    // Waits for as long as it takes, so the ticker must be running: render() starts it whenever it
    // asks for pacing.
    while (drainTicker->ticks < drainsDue)
        mm->runDispatchLoopUntil(1);
}

bool RenderSession::writeOutput()
{
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(options.outputPath));
    if (! file.getParentDirectory().isDirectory())
    {
        err << "render-host: cannot write " << options.outputPath << ": no such folder\n";
        return false;
    }
    // The callback only fills the stream it is given; opening the target and reporting a failure
    // are left to writeFile.
    return writeFile(
        file,
        [this](juce::OutputStream& stream)
        {
            juce::WavAudioFormat wav;
            // The writer takes ownership of the stream it is given; hand it a non-owning wrapper.
            struct Forwarding : juce::OutputStream
            {
                // The writer deletes this wrapper, while the real stream stays with its owner.
                // Seeking must be passed on, because the WAV writer goes back to its header to
                // fill in the final length.
                explicit Forwarding(juce::OutputStream& s) : target(s) {}
                void flush() override { target.flush(); }
                bool setPosition(juce::int64 p) override { return target.setPosition(p); }
                juce::int64 getPosition() override { return target.getPosition(); }
                bool write(const void* d, size_t n) override { return target.write(d, n); }
                juce::OutputStream& target;
            };
            // JUCE writes 32-bit WAV samples as floats, so values beyond full scale are kept. The
            // writer is destroyed when the callback returns, which finishes the header while the
            // stream still exists.
            std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
                new Forwarding(stream), sampleRate, static_cast<unsigned>(output.getNumChannels()), 32, {}, 0));
            return writer != nullptr && writer->writeFromAudioSampleBuffer(output, 0, output.getNumSamples());
        });
}

// Asks for the state after the render, so it reflects what the render changed. No path given
// counts as success.
bool RenderSession::writeState()
{
    if (options.stateOut.empty())
        return true;
    juce::MemoryBlock block;
    processor->getStateInformation(block);
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(options.stateOut));
    return writeFile(file,
                     [&block](juce::OutputStream& stream) { return stream.write(block.getData(), block.getSize()); });
}

// Shared by audio and state, so both report a failed write in the same way; the caller only has to
// pass the false on.
bool RenderSession::writeFile(const juce::File& file, const std::function<bool(juce::OutputStream&)>& write)
{
    std::string error;
    if (app_files::writeOutputFile(file, write, error))
        return true;
    err << "render-host: " << error << "\n";
    return false;
}
