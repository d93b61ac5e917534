#include "OpenGLComponent.h"

#include "MultisamplingLevel.h"
#include "OpenGLChildComponent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace varnok_audio
{

using namespace juce::gl;

namespace
{
// Inside a frame (the render thread holding the lock) or on the message thread itself.
bool mayTouchViewState()
{
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}
} // namespace

OpenGLComponent::OpenGLComponent()
{
    openGLContext.setOpenGLVersionRequired(juce::OpenGLContext::openGL3_2);
    const auto samples = findBestMultisamplingLevel(wantedMultisamplingLevel);
    openGLContext.setMultisamplingEnabled(samples > 0);
    juce::OpenGLPixelFormat format(8, 8, 16, 0);
    format.multisamplingLevel = static_cast<juce::uint8>(samples);
    openGLContext.setPixelFormat(format);
    openGLContext.setRenderer(&callbacks);
    openGLContext.attachTo(renderer);

    // The renderer lies above the snapshot, layers added later above both.
    addAndMakeVisible(snapshotRenderer);
    addAndMakeVisible(renderer);

    getInstances().push_back(this);
}

OpenGLComponent::~OpenGLComponent()
{
    auto& instances = getInstances();
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
    // Closing releases every state; what is still queued after that is dropped with the lists.
    openGLContext.detach();
}

void OpenGLComponent::shutdownOpenGL()
{
    openGLContext.detach();
}

juce::Rectangle<int> OpenGLComponent::layerPixelBox(juce::Rectangle<int> layerBounds, float scale, float viewHeight)
{
    // GL counts rows from the bottom.
    const auto bounds = layerBounds.toFloat();
    return {juce::roundToInt(bounds.getX() * scale),
            juce::roundToInt((viewHeight - bounds.getY() - bounds.getHeight()) * scale),
            juce::roundToInt(bounds.getWidth() * scale), juce::roundToInt(bounds.getHeight() * scale)};
}

std::vector<OpenGLComponent*>& OpenGLComponent::getInstances()
{
    static std::vector<OpenGLComponent*> instances;
    return instances;
}

void OpenGLComponent::addOpenGLChild(std::shared_ptr<OpenGLChildComponent> child)
{
    jassert(child == nullptr || &child->owner == this);
    if (child == nullptr)
        return;
    openGLChildren.push_back(child);
    child->setVisible(true);
    addChildComponent(*child);
}

void OpenGLComponent::registerHandle(std::function<void()>* creator, std::function<void()>* releaser)
{
    jassert(mayTouchViewState());
    handles.push_back({creator, releaser, 0});
}

void OpenGLComponent::unregisterHandle(std::function<void()>* creator)
{
    jassert(mayTouchViewState());
    const auto entry =
        std::find_if(handles.begin(), handles.end(), [creator](const auto& e) { return e.creator == creator; });
    if (entry != handles.end())
        handles.erase(entry);
}

void OpenGLComponent::retireOpenGLState(std::function<void()> deleter)
{
    jassert(mayTouchViewState());
    retiredStates.push_back(std::move(deleter));
    repaintOpenGL();
}

void OpenGLComponent::queueOpenGLTask(const std::function<void()>& task)
{
    jassert(mayTouchViewState());
    openGLTasks.push_back(task);
}

void OpenGLComponent::repaintOpenGL()
{
    renderer.repaint();
}

//==============================================================================
// Frames

void OpenGLComponent::ContextCallbacks::newOpenGLContextCreated()
{
    // The render thread does not hold the lock here: the new context is taken up at its first
    // frame instead.
    owner.createdContexts.fetch_add(1, std::memory_order_acq_rel);
}

void OpenGLComponent::ContextCallbacks::renderOpenGL()
{
    owner.renderFrame();
}

void OpenGLComponent::ContextCallbacks::openGLContextClosing()
{
    owner.closeContext();
}

void OpenGLComponent::renderFrame()
{
    if (! mayTouchViewState())
        return;

    const auto context = createdContexts.load(std::memory_order_acquire);
    if (context != frameContext)
        beginContext(context);

    runRetiredDeletions();
    if (! viewFailed)
        createPendingStates(context);
    // A failed view's jobs would work on states it never made; its next context starts afresh.
    if (viewFailed)
        openGLTasks.clear();
    else
        runQueuedTasks();

    const auto scale = static_cast<float>(openGLContext.getRenderingScale());
    const auto width = juce::roundToInt(static_cast<float>(getWidth()) * scale);
    const auto height = juce::roundToInt(static_cast<float>(getHeight()) * scale);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    if (viewFailed)
        fillWithClearColour();
    else
        renderLayers(scale);
    // The framework paints its components over the frame after this: full window, no clipping.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);

    if (snapshotWanted)
    {
        captureSnapshot(width, height);
        snapshotWanted = false;
        snapshotTaken = true;
        suspensionFinisher.triggerAsyncUpdate();
    }
}

void OpenGLComponent::beginContext(std::uint32_t context)
{
    frameContext = context;
    viewFailed = false;
    failedLayers.clear();
    if (! guarded([this] { openGLInitialise(); }))
        viewFailed = true;
    for (const auto& layer : openGLChildren)
        if (! guarded([&layer] { layer->newOpenGLContextCreated(); }))
            failedLayers.push_back(layer.get());
}

void OpenGLComponent::runRetiredDeletions()
{
    auto retired = std::move(retiredStates);
    retiredStates.clear();
    for (auto& deleter : retired)
        guarded(deleter);
}

void OpenGLComponent::createPendingStates(std::uint32_t context)
{
    // By index: a creator may not register handles, but the list must not be walked by iterators
    // that a change would invalidate.
    for (size_t i = 0; i < handles.size(); ++i)
    {
        if (handles[i].createdInContext == context)
            continue;
        // Marked first, so a creator that fails is not run again in this context.
        handles[i].createdInContext = context;
        if (! guarded(*handles[i].creator))
        {
            // Later states may build on this one (the view's programs come first): none of them is
            // made, and nothing but the clear colour is drawn until the next context.
            viewFailed = true;
            return;
        }
    }
}

void OpenGLComponent::runQueuedTasks()
{
    while (! openGLTasks.empty())
    {
        auto task = std::move(openGLTasks.front());
        openGLTasks.pop_front();
        guarded(task);
    }
}

void OpenGLComponent::renderLayers(float scale)
{
    if (! guarded([this] { openGLRender(); }))
    {
        viewFailed = true;
        fillWithClearColour();
        return;
    }

    glEnable(GL_SCISSOR_TEST);
    const auto height = static_cast<float>(getHeight());
    for (const auto& layer : openGLChildren)
    {
        if (std::find(failedLayers.begin(), failedLayers.end(), layer.get()) != failedLayers.end())
            continue;
        const auto box = layerPixelBox(layer->getBounds(), scale, height);
        glViewport(box.getX(), box.getY(), box.getWidth(), box.getHeight());
        glScissor(box.getX(), box.getY(), box.getWidth(), box.getHeight());
        if (! guarded([&layer] { layer->renderOpenGL(); }))
            failedLayers.push_back(layer.get());
    }
}

void OpenGLComponent::fillWithClearColour()
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColour.getFloatRed(), clearColour.getFloatGreen(), clearColour.getFloatBlue(),
                 clearColour.getFloatAlpha());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OpenGLComponent::closeContext()
{
    // The framework closes a context on the message thread, with the context current and the
    // render thread no longer drawing it.
    const auto context = createdContexts.load(std::memory_order_acquire);
    if (context == frameContext)
    {
        for (const auto& layer : openGLChildren)
            guarded([&layer] { layer->openGLContextClosing(); });
        guarded([this] { openGLShutdown(); });
    }
    runRetiredDeletions();
    for (auto entry = handles.rbegin(); entry != handles.rend(); ++entry)
    {
        (*entry->releaser)();
        entry->createdInContext = 0;
    }
}

template <typename Work> bool OpenGLComponent::guarded(Work&& work)
{
    try
    {
        work();
        return true;
    }
    catch (const std::exception& e)
    {
        reportFailure(e.what());
    }
    catch (...)
    {
        reportFailure("OpenGL view: unknown failure");
    }
    return false;
}

void OpenGLComponent::reportFailure(const juce::String& text)
{
    if (reportedFailures.contains(text))
        return;
    reportedFailures.add(text);
    const auto line = text + "\n";
    std::fputs(line.toRawUTF8(), stdout);
    std::fflush(stdout);
}

//==============================================================================
// Suspension

void OpenGLComponent::suspendOpenGL()
{
    ++suspensionCount;
    if (suspension != Suspension::live)
        return;
    if (! openGLContext.isAttached())
    {
        finishSuspending();
        return;
    }
    suspension = Suspension::suspending;
    snapshotWanted = true;
    snapshotTaken = false;
    suspensionFinisher.startTimer(snapshotWaitMilliseconds);
    repaintOpenGL();
}

void OpenGLComponent::resumeOpenGL()
{
    // Live again only when the last one that suspended the view has let go.
    if (suspensionCount > 0 && --suspensionCount > 0)
        return;
    suspensionFinisher.stopTimer();
    suspensionFinisher.cancelPendingUpdate();
    snapshotWanted = false;
    if (suspension == Suspension::suspended)
    {
        renderer.setVisible(true);
        snapshotRenderer.setVisible(false);
    }
    suspension = Suspension::live;
}

void OpenGLComponent::finishSuspending()
{
    suspensionFinisher.stopTimer();
    snapshotWanted = false;
    suspension = Suspension::suspended;
    // Hiding the renderer closes the context; the snapshot shows from here on.
    renderer.setVisible(false);
    // Opaque only with a picture to cover it with: without one, what lies behind shows.
    snapshotRenderer.setOpaque(snapshot.isValid());
    snapshotRenderer.setVisible(true);
    snapshotRenderer.repaint();
}

void OpenGLComponent::SuspensionFinisher::handleAsyncUpdate()
{
    if (owner.suspension == Suspension::suspending && owner.snapshotTaken)
        owner.finishSuspending();
}

void OpenGLComponent::SuspensionFinisher::timerCallback()
{
    // No frame came: the view is suspended with whatever snapshot it had.
    if (owner.suspension == Suspension::suspending)
        owner.finishSuspending();
    stopTimer();
}

void OpenGLComponent::captureSnapshot(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        snapshot = {};
        return;
    }
    std::vector<juce::uint32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());

    // BGRA bytes are the image's own ARGB words on this byte order. Rows are flipped (GL's origin
    // is the bottom left) and alpha forced to full: whatever alpha the frame left in the window
    // is never seen, and the snapshot must not let the page behind show through.
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
        const auto rowWords = static_cast<size_t>(width);
        for (int y = 0; y < height; ++y)
        {
            auto* line = data.getLinePointer(y);
            std::memcpy(line, pixels.data() + static_cast<size_t>(height - 1 - y) * rowWords,
                        rowWords * sizeof(juce::uint32));
            for (int x = 0; x < width; ++x)
                line[x * data.pixelStride + juce::PixelARGB::indexA] = 0xff;
        }
    }
    snapshot = image;
}

void OpenGLComponent::SnapshotRenderer::paint(juce::Graphics& g)
{
    const auto& image = owner.snapshot;
    if (image.isNull())
        return;
    auto transform = juce::AffineTransform();
    if (image.getWidth() > 0 && image.getHeight() > 0)
        transform =
            juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(image.getWidth()),
                                         static_cast<float>(getHeight()) / static_cast<float>(image.getHeight()));
    g.drawImageTransformed(image, transform);
}

OpenGLComponent::Renderer::~Renderer()
{
    owner.openGLContext.detach();
}

} // namespace varnok_audio
