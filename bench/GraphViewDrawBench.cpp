// Cost of drawing the graph view of a 10-minute recording (300,000 frames, about 1,500 notes) at
// 1000 x 600 through Mesa's software OpenGL, per frame and per kind of layer: the static layers
// (grid, keyboard, detection range, ruler, label, waveform, overview, scroll bar), the note quads
// (workspace) and the pitch curves. Each iteration scrolls the window, as following the playhead
// does, and times every layer inside one real frame of the view, with the GL work finished
// (glFinish) before each clock reading. Runs on a private X server unless DISPLAY is set.

#include "GraphData.h"
#include "GraphView.h"
#include "GraphViewTab.h"
#include "GraphicalKeyboard.h"
#include "GraphicalTimeline.h"
#include "GuiMessageServer.h"
#include "GuiState.h"
#include "HarnessDisplay.h"
#include "HoveredNoteLabel.h"
#include "NoteDetectionRangeOverlay.h"
#include "NoteGridBackground.h"
#include "NoteRange.h"
#include "PitchCurveRenderer.h"
#include "PitchCurveSampler.h"
#include "PlayheadOverview.h"
#include "ReWirePlayhead.h"
#include "ThickLine2D.h"
#include "TimeRange.h"
#include "TimeScrollBar.h"
#include "Timing.h"
#include "TunerOptions.h"
#include "WaveformData.h"
#include "WaveformRenderer.h"
#include "Workspace.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>
#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace juce::gl;

namespace
{

constexpr int recordingFrames = 300000;
constexpr int viewWidth = 1000;
constexpr int viewHeight = 600;
// Frames timed per run: each also waits for a real frame of the view, so the run's length is set
// by the count rather than by the time measured.
constexpr benchmark::IterationCount framesPerRun = 200;

class BenchTab : public GraphViewTab
{
public:
    Tool* getActiveTool() override { return nullptr; }
    std::vector<Tool*> getToolsForMode(bool) override { return {}; }
    bool isFormantEditing() const override { return false; }
};

// Notes of 0.2 to 0.6 s with a vibrato, each followed by a short breath, over the given frames;
// the corrected pitch on the nearest semitone. In start order, as the note graph keeps them.
GraphObjectList sungNotes(int frames)
{
    GraphObjectList objects;
    int frame = 0;
    int index = 0;
    while (frame < frames)
    {
        const int length = 100 + (index * 37) % 200;
        const float note = 52.0f + static_cast<float>((index * 5) % 14) + 0.3f;
        std::optional<Tuning> tuning;
        tuning.emplace(nullptr, std::round(note), 0.0f, 0.0f, 1.0f, 1.0f);
        auto object = std::make_shared<GraphObject>(frame, tuning, 0.0f);
        object->frames.reserve(static_cast<std::size_t>(length));
        for (int i = 0; i < length && frame + i < frames; ++i)
        {
            const float vibrato = 0.4f * std::sin(static_cast<float>(frame + i) * 0.07f);
            object->frames.push_back({note + vibrato, std::round(note) + 0.2f * vibrato});
        }
        const int end = frame + static_cast<int>(object->frames.size());
        objects.push_back(object);

        const int breath = std::min(20 + (index * 13) % 40, frames - end);
        if (breath > 0)
        {
            auto rest = std::make_shared<GraphObject>(end, std::nullopt, 0.0f);
            rest->frames.resize(static_cast<std::size_t>(breath));
            objects.push_back(rest);
        }
        frame = end + breath;
        ++index;
    }
    return objects;
}

void recordPerformance(GraphData& graph, WaveformData& waveform)
{
    for (const auto& object : sungNotes(recordingFrames))
        graph.addObject(object);
    for (int block = 0; block < recordingFrames; block += 50)
    {
        const float level = 0.2f + 0.6f * std::abs(std::sin(static_cast<float>(block) * 0.0003f));
        waveform.records.emplace_back(block, -level, level);
    }
    waveform.sendChangeMessage();
}

// The graph view over a recorded performance, on screen.
struct Scene
{
    Scene()
    {
        graphData->stopTimer();
        recordPerformance(*graphData, *waveformData);
        view = std::make_unique<GraphView>(tab, guiState, options, graphData, waveformData, messageServer, noteRange,
                                           timeRange, timing, *playhead);
        view->setSize(viewWidth, viewHeight);
        view->setOpaque(true);
        view->addToDesktop(0);
        view->setTopLeftPosition(40, 40);
        view->setVisible(true);
        noteRange->setVisibleStart(48.0f);
        pump(300);
    }

    ~Scene()
    {
        view.reset();
        pump(50);
        std::weak_ptr<ReWirePlayhead> watch = playhead;
        playhead.reset();
        for (int i = 0; i < 100 && ! watch.expired(); ++i)
            pump(20);
    }

    static void pump(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

    // Seconds each kind of layer took in one frame.
    struct Timings
    {
        double staticLayers = 0.0;
        double noteQuads = 0.0;
        double curves = 0.0;
        // The view's own part, then each layer in draw order, each finished on its own.
        std::array<double, 11> parts{};
        // A glFinish with nothing to finish: what each part above carries beyond its drawing.
        double finish = 0.0;
        // The whole frame drawn again with one glFinish at its end, as the view draws it.
        double wholeFrame = 0.0;
    };

    // Runs the view's layers once inside its next frame, in draw order, timing each.
    Timings drawOnce()
    {
        std::atomic<bool> done{false};
        Timings timings;
        view->queueOpenGLTask(
            [this, &done, &timings]
            {
                timeLayers(timings);
                done = true;
            });
        for (int i = 0; i < 500 && ! done; ++i)
        {
            view->repaintOpenGL();
            pump(2);
        }
        if (! done)
            std::fputs("the view drew no frame\n", stderr);
        return timings;
    }

    void timeLayers(Timings& timings)
    {
        const auto* programs = view->getOpenGLState();
        if (programs == nullptr)
            return;
        using Clock = std::chrono::steady_clock;
        const auto scale = static_cast<float>(view->openGLContext.getRenderingScale());
        const auto height = static_cast<float>(view->getHeight());

        glFinish();
        auto start = Clock::now();
        beginFrame(*programs, scale);
        glFinish();
        timings.parts[0] = seconds(Clock::now() - start);
        timings.staticLayers += timings.parts[0];

        const std::pair<varnok_audio::OpenGLChildComponent*, double*> layers[] = {
            {view->noteGrid.get(), &timings.staticLayers},
            {view->keyboard.get(), &timings.staticLayers},
            {view->workspace.get(), &timings.noteQuads},
            {view->pitchCurve.get(), &timings.curves},
            {view->detectionRangeOverlay.get(), &timings.staticLayers},
            {view->timeline.get(), &timings.staticLayers},
            {view->hoveredNoteLabel.get(), &timings.staticLayers},
            {view->waveform.get(), &timings.staticLayers},
            {view->playheadOverview.get(), &timings.staticLayers},
            {view->timeScrollBar.get(), &timings.staticLayers},
        };
        std::size_t part = 1;
        for (const auto& [layer, total] : layers)
        {
            start = Clock::now();
            drawLayer(*layer, scale, height);
            glFinish();
            timings.parts[part] = seconds(Clock::now() - start);
            *total += timings.parts[part++];
        }

        start = Clock::now();
        beginFrame(*programs, scale);
        for (const auto& entry : layers)
            drawLayer(*entry.first, scale, height);
        glFinish();
        timings.wholeFrame = seconds(Clock::now() - start);
        glDisable(GL_SCISSOR_TEST);

        start = Clock::now();
        glFinish();
        timings.finish = seconds(Clock::now() - start);
    }

    // The view's own part of a frame: blending, the clear and the shared uniforms.
    void beginFrame(const GraphView::OpenGLState& programs, float scale)
    {
        glViewport(0, 0, juce::roundToInt(static_cast<float>(view->getWidth()) * scale),
                   juce::roundToInt(static_cast<float>(view->getHeight()) * scale));
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(19.0f / 255.0f, 29.0f / 255.0f, 33.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        const auto times = timeRange->getVisibleRange();
        const auto notes = noteRange->getVisibleRange();
        for (const varnok_audio::GraphViewShaderProgram* program :
             {static_cast<const varnok_audio::GraphViewShaderProgram*>(programs.plainColorProgram.get()),
              static_cast<const varnok_audio::GraphViewShaderProgram*>(programs.textureProgram.get())})
        {
            program->use();
            glUniform2f(program->timeRange, times.getStart(), times.getEnd());
            glUniform2f(program->noteRange, notes.getEnd(), notes.getStart());
            glUniform1i(program->timeRangeEnabled, 1);
            glUniform1i(program->noteRangeEnabled, 1);
        }
        glEnable(GL_SCISSOR_TEST);
    }

    // In the layer's own viewport and scissor box, as the view draws it.
    static void drawLayer(varnok_audio::OpenGLChildComponent& layer, float scale, float height)
    {
        const auto box = varnok_audio::OpenGLComponent::layerPixelBox(layer.getBounds(), scale, height);
        glViewport(box.getX(), box.getY(), box.getWidth(), box.getHeight());
        glScissor(box.getX(), box.getY(), box.getWidth(), box.getHeight());
        layer.renderOpenGL();
    }
    static double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

    // Scrolls by a step, wrapping round at the recording's end, as a playhead moving through the recording
    // makes the window do.
    void scroll()
    {
        const auto bounds = timeRange->getTotalBounds();
        const auto window = timeRange->getVisibleRange();
        float next = window.getStart() + 0.37f * window.getLength();
        const float recordingEnd = static_cast<float>(recordingFrames) / 500.0f;
        if (next + window.getLength() > std::min(bounds.getEnd(), recordingEnd))
            next = bounds.getStart();
        timeRange->setVisibleStart(next);
    }

    std::shared_ptr<varnok_audio::GuiState> guiState = std::make_shared<varnok_audio::GuiState>(0);
    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    std::shared_ptr<GraphData> graphData = std::make_shared<GraphData>(options);
    std::shared_ptr<WaveformData> waveformData = std::make_shared<WaveformData>();
    std::shared_ptr<GuiMessageServer> messageServer = std::make_shared<GuiMessageServer>();
    std::shared_ptr<Timing> timing = std::make_shared<Timing>();
    std::shared_ptr<ReWirePlayhead> playhead = std::make_shared<ReWirePlayhead>();
    std::shared_ptr<TimeRange> timeRange = std::make_shared<TimeRange>(graphData);
    std::shared_ptr<NoteRange> noteRange = std::make_shared<NoteRange>();
    BenchTab tab;
    std::unique_ptr<GraphView> view;
};

Scene* scene = nullptr;

enum class Part
{
    staticLayers,
    noteQuads,
    curves,
    wholeFrame
};

// Argument: the time zoom in pixels per second (2000, the default 500, or the widest view, 30).
void drawFrames(benchmark::State& state, Part part)
{
    auto& s = *scene;
    s.timeRange->setZoom(static_cast<float>(state.range(0)), 0.0f);
    s.timeRange->setVisibleStart(300.0f);
    Scene::pump(50);
    s.drawOnce();
    std::array<double, 11> parts{};
    double finish = 0.0;
    for (auto _ : state)
    {
        s.scroll();
        Scene::pump(1);
        const auto t = s.drawOnce();
        for (std::size_t i = 0; i < parts.size(); ++i)
            parts[i] += t.parts[i];
        finish += t.finish;
        switch (part)
        {
        case Part::staticLayers:
            state.SetIterationTime(t.staticLayers);
            break;
        case Part::noteQuads:
            state.SetIterationTime(t.noteQuads);
            break;
        case Part::curves:
            state.SetIterationTime(t.curves);
            break;
        case Part::wholeFrame:
            state.SetIterationTime(t.wholeFrame);
            break;
        }
    }
    state.counters["visible_s"] = s.timeRange->getVisibleRange().getLength();
    if (part == Part::wholeFrame)
    {
        // Mean milliseconds of each part of the frame.
        static const char* const names[] = {"view_ms",     "grid_ms",     "keys_ms",     "notes_ms",
                                            "curves_ms",   "range_ms",    "ruler_ms",    "label_ms",
                                            "waveform_ms", "overview_ms", "scrollbar_ms"};
        const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        for (std::size_t i = 0; i < parts.size(); ++i)
            state.counters[names[i]] = parts[i] * 1000.0 / n;
        state.counters["finish_ms"] = finish * 1000.0 / n;
    }
    state.counters["objects"] = static_cast<double>(s.graphData->objects.size());
}

void BM_StaticLayers(benchmark::State& state)
{
    drawFrames(state, Part::staticLayers);
}
void BM_NoteQuads(benchmark::State& state)
{
    drawFrames(state, Part::noteQuads);
}
void BM_PitchCurves(benchmark::State& state)
{
    drawFrames(state, Part::curves);
}
void BM_WholeFrame(benchmark::State& state)
{
    drawFrames(state, Part::wholeFrame);
}

// The curves' work on the processor alone: sampling the visible frames and triangulating them.
void BM_PitchCurveGeometry(benchmark::State& state)
{
    auto& s = *scene;
    s.timeRange->setZoom(static_cast<float>(state.range(0)), 0.0f);
    s.timeRange->setVisibleStart(300.0f);
    Scene::pump(50);
    auto& layer = *s.view->pitchCurve;
    pitch_curve::Sampler sampler;
    std::vector<varnok_audio::Vec2> piece;
    std::vector<varnok_audio::Vec2> triangles;
    std::size_t vertices = 0;
    for (auto _ : state)
    {
        s.scroll();
        const auto axes = layer.currentAxes();
        sampler.sample(s.graphData->objects, axes);
        triangles.clear();
        for (const auto* points : {&sampler.detected, &sampler.corrected})
            for (const auto& p : sampler.pieces)
            {
                piece.assign(points->begin() + static_cast<std::ptrdiff_t>(p.begin),
                             points->begin() + static_cast<std::ptrdiff_t>(p.end));
                quorvane::ThickLine2D::triangulate(triangles, piece, quorvane::ThickLine2D::JointStyle::round,
                                                   quorvane::ThickLine2D::EndCapStyle::round, true,
                                                   pitch_curve::lineThickness(axes));
            }
        vertices = triangles.size();
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}

// Sampling the curves of the same 1.8 s window in recordings of 1 and 10 minutes (argument:
// minutes): the work follows the window, not the recording.
void BM_PitchCurveSamplingByRecordingLength(benchmark::State& state)
{
    const auto minutes = static_cast<int>(state.range(0));
    const auto objects = sungNotes(minutes * 60 * 500);
    pitch_curve::Axes axes;
    axes.timeZoom = 500.0f;
    axes.noteStart = 48.0f;
    axes.noteZoom = 30.0f;
    axes.noteSize = 500.0f;
    pitch_curve::Sampler sampler;
    float start = 0.0f;
    const float last = static_cast<float>(minutes * 60) - 2.0f;
    for (auto _ : state)
    {
        start = start + 0.66f > last ? 0.0f : start + 0.66f;
        axes.timeStart = start;
        axes.timeEnd = start + 1.8f;
        sampler.sample(objects, axes);
        benchmark::DoNotOptimize(sampler.detected.data());
    }
    state.counters["objects"] = static_cast<double>(objects.size());
}

} // namespace

BENCHMARK(BM_PitchCurveSamplingByRecordingLength)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PitchCurveGeometry)->Arg(500)->Arg(30)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticLayers)
    ->Arg(500)
    ->Arg(30)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(framesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteQuads)
    ->Arg(500)
    ->Arg(30)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(framesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PitchCurves)
    ->Arg(500)
    ->Arg(30)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(framesPerRun)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrame)
    ->Arg(500)
    ->Arg(30)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(framesPerRun)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);

    testkit::XvfbServer server;
    std::string display;
    std::string error;
    if (const auto* given = std::getenv("DISPLAY"); given != nullptr && *given != '\0')
        display = given;
    else if (server.start(error))
        display = server.displayName();
    else
    {
        std::fprintf(stderr, "graph view bench: %s\n", error.c_str());
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    // The window-manager atoms JUCE needs on a bare server.
    if (! testkit::openHarnessDisplay(display, error))
    {
        std::fprintf(stderr, "graph view bench: %s\n", error.c_str());
        return 1;
    }

    {
        const juce::ScopedJuceInitialiser_GUI framework;
        {
            Scene built;
            scene = &built;
            benchmark::RunSpecifiedBenchmarks();
            scene = nullptr;
        }
    }
    testkit::closeHarnessDisplay();
    benchmark::Shutdown();
    return 0;
}
