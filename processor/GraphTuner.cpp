/*
 * Tunes one sample at a time, either automatically or after the rendered notes of the graph.
 * process runs the frame, which asks getTargetNote for a note and getTunerParams for the output
 * settings; in graphical mode, with a position and a graph client, the latter hands over to
 * followGraph. That method reports the detected frame and replaces the automatic result with the
 * rendered one where there is one. lastFrame and frameParams carry the result across the samples
 * of one frame.
 */
#include "GraphTuner.h"

#include "PropertyRanges.h"
#include "TunerFrame.h"

using OverridingOfflineTuner = TargetPitchOverridingTuner<ScaleTransposingOfflineTuner>;

// The base class is initialised before options, so it gets copies of tunerOptions and the move
// comes last.
GraphTuner::GraphTuner(std::shared_ptr<TunerOptions> tunerOptions,
                       std::shared_ptr<varnok_audio::BasicPitchCurveCorrector> correctorToUse,
                       std::shared_ptr<GuiMessageClient> guiClientToUse,
                       std::shared_ptr<WaveformDataClient> waveformClientToUse, std::shared_ptr<GraphDataClient> client,
                       float rate)
    : WaveformReportingTuner(std::move(waveformClientToUse), std::move(guiClientToUse), tunerOptions, tunerOptions,
                             rate, std::make_unique<varnok_audio::OfflinePitchDetector>(tunerOptions, rate),
                             std::move(correctorToUse), lowestNote, formantShiftRange().start),
      options(std::move(tunerOptions)), graphClient(std::move(client))
{
}

float GraphTuner::process(float sample, std::optional<long long> position)
{
    return processAs(*this, sample, position);
}

std::optional<float> GraphTuner::getTargetNote(std::optional<float> inputNote)
{
    // Graphical mode picks the closest legal note itself and bypasses the overriding layer that
    // the other mode goes through.
    if (options->graphicalMode.load())
    {
        if (! inputNote)
            return std::nullopt;
        const auto closest = closestLegalNote(*inputNote);
        return closest ? std::optional<float>(static_cast<float>(*closest)) : std::nullopt;
    }
    return OverridingOfflineTuner::getTargetNote(inputNote);
}

varnok_audio::TunerParams GraphTuner::getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                                     std::optional<long long> position)
{
    // Each mode returns the params it got as one whole value, which the compiler passes on as
    // it stands.
    if (! options->graphicalMode.load())
    {
        const varnok_audio::TunerParams params =
            ScaleTransposingOfflineTuner::getTunerParams(inputNote, targetNote, position);
        report(inputNote, params.outputNote, targetNote);
        return params;
    }

    const varnok_audio::TunerParams base = tunerParamsWith(*options, inputNote, targetNote);
    const varnok_audio::TunerParams result =
        position && graphClient ? followGraph(base, inputNote, targetNote, *position) : base;
    report(inputNote, result.outputNote, targetNote);
    return result;
}

varnok_audio::TunerParams GraphTuner::followGraph(const varnok_audio::TunerParams& base, std::optional<float> inputNote,
                                                  std::optional<float> targetNote, long long position)
{
    // Updates are taken in on each call, even when the cache answers below; while a frame's result
    // is cached, they show only from the next frame on.
    graphClient->applyUpdates();

    const int64_t frame = frameOfPosition(position, sampleRate);
    // The first sample of a frame reports it and settles the result, and later ones return that
    // copy. An empty frameParams forces the work to be done again even for the same frame.
    if (lastFrame && *lastFrame == frame && frameParams)
        return *frameParams;
    lastFrame = frame;

    graphClient->placeWindow(frame);
    if (! graphClient->contains(frame))
    {
        // Never cached: the next sample of this frame must not reuse another frame's values.
        frameParams.reset();
        return base;
    }

    if (inputNote)
    {
        // A voiced frame without a target or an output note is not reported at all, since the
        // message needs both values.
        if (targetNote && base.outputNote)
        {
            GraphDataMessage message;
            message.kind = GraphDataMessage::detectedFrame;
            message.frame = static_cast<int32_t>(frame);
            message.pitch = *inputNote;
            message.correctedPitch = *base.outputNote;
            message.targetNote = *targetNote;
            message.transitionTime = options->getTransitionTime();
            message.retuneSpeed = options->getRetuneSpeed();
            message.correctionAmount = options->getCorrectionAmount();
            message.formantCorrection = options->getFormantCorrection();
            message.formantShift = base.formantShift;
            graphClient->reportFrame(message);
        }
    }
    else
    {
        GraphDataMessage message;
        message.kind = GraphDataMessage::detectedFrame;
        message.frame = static_cast<int32_t>(frame);
        graphClient->reportFrame(message);
    }

    varnok_audio::TunerParams result = base;
    const RenderedFrame* record = graphClient->frameAt(frame);
    // A rendered pitch of 0 marks an unvoiced note frame. Only a nonzero one replaces the three
    // values below; the other fields of base stay.
    if (record != nullptr && record->pitchFrame && record->pitchFrame->pitch != 0.0f)
    {
        result.outputNote = record->pitchFrame->correctedPitch;
        result.formantShift = record->formantShift;
        result.formantCorrection = record->formantCorrection;
    }
    else
    {
        // A note rendered as unvoiced passes the voice at its own pitch; with no note at all the
        // automatic result stands. Either way the nearest note gives the formant shift.
        if (record != nullptr && record->pitchFrame)
            result.outputNote.reset();
        // When no voiced frame is found, the formant shift from base is kept.
        if (const RenderedFrame* nearest = graphClient->nearestVoicedFrame(frame))
            result.formantShift = nearest->formantShift;
    }
    frameParams = result;
    return result;
}
