#pragma once
// A component drawn with one OpenGL context: its own background first, then its child layers,
// each inside its own viewport and scissor box. Layers keep their GL resources in states made
// lazily on the render thread through handles (OpenGLHandle); jobs queued on the message thread
// run at the start of the next frame. While a modal page covers it, a view can be suspended: its
// last frame is frozen into an image and its context closes until it is resumed.
//
// What a caller may rely on:
// - Every frame runs while the render thread holds the message-thread lock (the framework's
//   render thread is shared by all contexts of the process and takes that lock for each frame it
//   paints), so layers read their models without locks of their own; a frame that finds the lock
//   not held draws nothing. Everything here is used on the message thread or inside a frame.
// - A state is made once per context, in registration order, at that context's first frame, and
//   released with its own context current: at the next frame after its handle is destroyed, or
//   when the context closes, whichever comes first. No GL object outlives its context or is
//   handed to another one.
// - Nothing a creator, a job or a layer throws leaves a frame. A creator or the view's own drawing
//   that throws turns the view to its clear colour for the rest of that context (no later state is
//   made and queued jobs are dropped); a layer that throws is left out for the rest of that
//   context; a job that throws is dropped. Each failure text is logged once per view, on standard
//   output. The next context (after a suspension, or when the view shows again) tries once more.
// - suspendOpenGL never waits for the render thread: the snapshot is read back inside the next
//   normal frame, and the view switches to it when that frame is over.
// - A subclass whose openGLShutdown must run calls shutdownOpenGL at the start of its destructor;
//   the base class's destructor closes the context too, by which time the subclass has gone.

#include "ParentFillingComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace varnok_audio
{

class OpenGLChildComponent;

class OpenGLComponent : public juce::Component
{
public:
    OpenGLComponent();
    ~OpenGLComponent() override;

    // Appends a layer to the draw list and makes it a visible child above everything so far.
    void addOpenGLChild(std::shared_ptr<OpenGLChildComponent> child);

    // Used by OpenGLHandle: the creator makes the handle's state, the releaser deletes it (both
    // inside a frame or at context close, the handle's context current).
    void registerHandle(std::function<void()>* creator, std::function<void()>* releaser);
    void unregisterHandle(std::function<void()>* creator);
    // Used by OpenGLHandle: deletes a destroyed handle's state in the context that made it.
    void retireOpenGLState(std::function<void()> deleter);

    // Runs at the start of the next frame, on the render thread with the context current.
    void queueOpenGLTask(const std::function<void()>& task);

    // Asks for a frame; every layer calls this when its picture changes.
    void repaintOpenGL();

    // Freezes the last frame into the snapshot and closes the context; resuming opens a new one.
    // Suspensions are counted: the view goes live again only once every suspend has had its
    // resume, so a covering layer that goes away leaves it still while another one covers it. A
    // resume with none outstanding just makes sure the view is live.
    void suspendOpenGL();
    void resumeOpenGL();
    int getSuspensionCount() const { return suspensionCount; }
    // True once the snapshot stands in for the view (not while its capture is still pending).
    bool isOpenGLSuspended() const { return suspension == Suspension::suspended; }
    const juce::Image& getSnapshot() const { return snapshot; }

    // What a view that cannot draw shows; opaque black unless set.
    void setClearColour(juce::Colour colour) { clearColour = colour; }

    // A layer's viewport and scissor box in GL pixels, for a view of the given logical height.
    static juce::Rectangle<int> layerPixelBox(juce::Rectangle<int> layerBounds, float scale, float viewHeight);

    // Every live view, for the modal host; message thread only.
    static std::vector<OpenGLComponent*>& getInstances();

    // Public: layers read its rendering scale during a frame.
    juce::OpenGLContext openGLContext;

protected:
    // Hooks for a subclass, all inside a frame or at context close (render thread or, at close,
    // the message thread; the context current either way). openGLInitialise runs at the first
    // frame of each context, before the layers hear of the new context.
    virtual void openGLInitialise() {}
    virtual void openGLRender() {}
    virtual void openGLShutdown() {}

    // Closes the context now (see above).
    void shutdownOpenGL();

private:
    class Renderer : public ParentFillingComponent
    {
    public:
        explicit Renderer(OpenGLComponent& ownerToUse) : owner(ownerToUse) {}
        ~Renderer() override;

    private:
        OpenGLComponent& owner;
    };

    class SnapshotRenderer : public ParentFillingComponent
    {
    public:
        explicit SnapshotRenderer(OpenGLComponent& ownerToUse) : owner(ownerToUse) {}
        void paint(juce::Graphics& g) override;

    private:
        OpenGLComponent& owner;
    };

    // The context's callbacks, kept apart from the component so that the framework never calls
    // into a view whose subclass is being torn down.
    class ContextCallbacks : public juce::OpenGLRenderer
    {
    public:
        explicit ContextCallbacks(OpenGLComponent& ownerToUse) : owner(ownerToUse) {}
        void newOpenGLContextCreated() override;
        void renderOpenGL() override;
        void openGLContextClosing() override;

    private:
        OpenGLComponent& owner;
    };

    // Ends a suspension on the message thread once the frame that took the snapshot is over, or
    // after a while without any frame.
    class SuspensionFinisher : public juce::AsyncUpdater, public juce::Timer
    {
    public:
        explicit SuspensionFinisher(OpenGLComponent& ownerToUse) : owner(ownerToUse) {}
        ~SuspensionFinisher() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        void timerCallback() override;

    private:
        OpenGLComponent& owner;
    };

    struct HandleEntry
    {
        std::function<void()>* creator;
        std::function<void()>* releaser;
        std::uint32_t createdInContext; // 0: in none
    };

    enum class Suspension
    {
        live,
        suspending,
        suspended
    };

    static constexpr int wantedMultisamplingLevel = 8;
    static constexpr int snapshotWaitMilliseconds = 500;

    void renderFrame();
    void beginContext(std::uint32_t context);
    void runRetiredDeletions();
    void createPendingStates(std::uint32_t context);
    void runQueuedTasks();
    void renderLayers(float scale);
    void fillWithClearColour();
    void closeContext();
    void captureSnapshot(int width, int height);
    void finishSuspending();

    template <typename Work> bool guarded(Work&& work);
    void reportFailure(const juce::String& text);

    juce::Image snapshot;
    // Outlives the renderer, whose destructor may still close the context.
    ContextCallbacks callbacks{*this};
    SuspensionFinisher suspensionFinisher{*this};
    Renderer renderer{*this};
    SnapshotRenderer snapshotRenderer{*this};
    std::deque<std::function<void()>> openGLTasks;
    std::vector<std::function<void()>> retiredStates;
    std::vector<HandleEntry> handles;
    std::vector<std::shared_ptr<OpenGLChildComponent>> openGLChildren;

    // Counts contexts as they are created (render thread, without the lock); the rest below is
    // used on the message thread or inside a frame.
    std::atomic<std::uint32_t> createdContexts{0};
    std::uint32_t frameContext = 0; // the context the last frame drew in
    bool viewFailed = false;
    std::vector<const OpenGLChildComponent*> failedLayers;
    juce::StringArray reportedFailures;
    juce::Colour clearColour{juce::Colours::black};

    Suspension suspension = Suspension::live;
    int suspensionCount = 0;
    bool snapshotWanted = false;
    bool snapshotTaken = false;

    JUCE_DECLARE_NON_COPYABLE(OpenGLComponent)
};

} // namespace varnok_audio
