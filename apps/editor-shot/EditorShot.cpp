/*
 * Restores a saved plug-in state into a processor, opens its editor on the desktop and writes a
 * picture of it as a PNG. parseOptions fills the Options that run works from. run checks input and
 * output first, builds processor and editor, waits in settle, freezes the OpenGL views, takes the
 * snapshot and writes it through app_files. The waits run the message loop in short slices,
 * because timers and posted messages are served there, so run belongs on the message thread.
 * Teardown goes from the editor to the left-over messages to the processor.
 */
#include "EditorShot.h"

#include "GraphData.h"
#include "ModalHost.h"
#include "OpenGLComponent.h"
#include "OutputFile.h"
#include "PluginEditor.h"
#include "PluginEditorComponent.h"
#include "StateFile.h"
#include "VarnokAudioProcessorEditor.h"
#include "VarnokTunerAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>
#include <memory>

namespace editor_shot
{

namespace
{
constexpr int maximumSettleMs = 600000;
// The editor settles on what the picture needs: the note graph has drained this many times since
// the editor opened, so its views hold the graph's data, and the alert has faded in. A loaded
// machine still meets the limit; the picture is taken when it runs out all the same.
constexpr int settleDrains = 3;
// Counted on top of the least time asked for, not as part of it.
constexpr int settleLimitMs = 30000;
constexpr int snapshotWaitMs = 30000;

// Takes plain digits only, so signs and spaces are refused. At most nine characters, leading zeros
// included, keeps the value at 999999999 or less, which an int holds.
std::optional<int> wholeNumber(const std::string& text, int lowest, int highest)
{
    const juce::String value(text);
    if (value.isEmpty() || value.length() > 9 || ! value.containsOnly("0123456789"))
        return std::nullopt;
    const int number = value.getIntValue();
    if (number < lowest || number > highest)
        return std::nullopt;
    return number;
}

// Any number of pixels from 1 up; the editor's limits clamp it later, so the longest numbers
// stand for the largest size.
std::optional<int> pixels(const std::string& text)
{
    const juce::String value(text);
    if (value.isEmpty() || ! value.containsOnly("0123456789"))
        return std::nullopt;
    // Leading zeros go before the digits are counted, so 0000001200 is 1200, while a text of zeros
    // alone becomes empty and is refused. Ten digits, as in 1000000000, give the largest int.
    const auto digits = value.trimCharactersAtStart("0");
    if (digits.isEmpty())
        return std::nullopt;
    return digits.length() > 9 ? std::numeric_limits<int>::max() : digits.getIntValue();
}

// Splits at the first x or X: 1200x900 gives 1200 and 900. A missing x (-1) or a leading one (0)
// is refused, and 1200x900x2 fails because 900x2 is not all digits. Options change only when both
// halves are good.
bool parseSize(const std::string& text, Options& options)
{
    const juce::String value(text);
    const int x = value.indexOfIgnoreCase("x");
    if (x <= 0)
        return false;
    const auto width = pixels(value.substring(0, x).toStdString());
    const auto height = pixels(value.substring(x + 1).toStdString());
    if (! width || ! height)
        return false;
    options.width = width;
    options.height = height;
    return true;
}

void runLoopFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Ticks at the note graph's drain period, started after the graph's own timer: the framework fires
// due timers in the order they fall due, so each tick counted here comes after a drain.
class DrainTicker : public juce::Timer
{
public:
    DrainTicker() { startTimer(GraphData::timerIntervalMs); }
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

// An alert that is hidden or fading out holds nothing up; one fading in must reach its last step.
// An editor of another type has no alert to ask and counts as settled.
bool alertSettled(juce::AudioProcessorEditor& editor)
{
    auto* product = dynamic_cast<varnok_audio::VarnokAudioProcessorEditor*>(&editor);
    if (product == nullptr)
        return true;
    const auto& alert = product->getAlertModalHost();
    return ! alert.isFadingTowardsVisible() || alert.getAnimationStep() == varnok_audio::ModalHost::fadeSteps;
}

// Runs the editor until it has settled and at least leastMs have passed.
void settle(juce::AudioProcessorEditor& editor, int leastMs)
{
    const DrainTicker drains;
    const auto start = juce::Time::getMillisecondCounter();
    // The subtraction is unsigned, so it stays right when the millisecond counter wraps round to
    // zero.
    const auto elapsed = [start] { return static_cast<int>(juce::Time::getMillisecondCounter() - start); };
    while (elapsed() < leastMs || drains.ticks < settleDrains || ! alertSettled(editor))
    {
        // With leastMs at 2000 the wait gives up after 32000 ms.
        if (elapsed() >= leastMs + settleLimitMs)
            return;
        runLoopFor(10);
    }
}

// Delivers what the editor's life left posted (a connection attempt's hand-over, say) while the
// processor still stands: the queue delivers in order, so a marker posted now arrives last.
void deliverPostedMessages()
{
    // Shared with the callback because the wait below can time out first; the callback may then
    // run after this function has returned and still needs a live flag.
    auto arrived = std::make_shared<bool>(false);
    // A marker that could not be posted will never arrive, so there is nothing to wait for.
    if (! juce::MessageManager::callAsync([arrived] { *arrived = true; }))
        return;
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(settleLimitMs);
    while (! *arrived && juce::Time::getMillisecondCounter() < deadline)
        runLoopFor(10);
}

// Still pictures of the OpenGL views, which a software snapshot would otherwise leave blank.
std::vector<varnok_audio::OpenGLComponent*> freezeOpenGLViews()
{
    std::vector<varnok_audio::OpenGLComponent*> frozen;
    // Only views on show are suspended and listed, so the caller resumes exactly those it gets
    // back.
    for (auto* view : varnok_audio::OpenGLComponent::getInstances())
        if (view->isShowing())
        {
            view->suspendOpenGL();
            frozen.push_back(view);
        }
    // suspendOpenGL is only the request; isOpenGLSuspended tells when a view has got there, and
    // the message loop is kept running meanwhile. One deadline covers all the views.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(snapshotWaitMs);
    auto allStill = [&frozen]
    {
        for (auto* view : frozen)
            if (! view->isOpenGLSuspended())
                return false;
        return true;
    };
    while (! allStill() && juce::Time::getMillisecondCounter() < deadline)
        runLoopFor(10);
    // Returned after a timeout as well, so that the caller can resume every view it suspended.
    return frozen;
}

bool writePng(const juce::Image& image, const juce::File& target, std::ostream& err)
{
    std::string error;
    // The image is encoded inside the callback, so an encoding failure counts as a failed write
    // and a regular target keeps its old content.
    const bool written = app_files::writeOutputFile(
        target,
        [&image](juce::OutputStream& stream) { return juce::PNGImageFormat().writeImageToStream(image, stream); },
        error);
    if (! written)
        err << "editor-shot: " << error << "\n";
    return written;
}
} // namespace

bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error)
{
    // Apart from help, options come in pairs, and the argument after a name is taken as its value
    // whatever it looks like: in "--out --size" the path is "--size". An option given twice keeps
    // the later value.
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& name = arguments[i];
        // Returns at once, so help works without the required options and ignores whatever follows
        // it.
        if (name == "--help" || name == "-h")
        {
            options.help = true;
            return true;
        }
        // Reached by a last argument with no partner: one starting with two dashes is said to lack
        // a value, known or not, and anything else is called unexpected.
        if (i + 1 >= arguments.size())
        {
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unexpected argument " + name;
            return false;
        }
        const auto& value = arguments[++i];
        if (name == "--state")
            options.statePath = value;
        else if (name == "--out")
            options.outPath = value;
        else if (name == "--size")
        {
            if (! parseSize(value, options))
            {
                error = "--size takes WIDTHxHEIGHT in pixels, for example 1200x900, not " + value;
                return false;
            }
        }
        else if (name == "--tab")
        {
            options.tab = wholeNumber(value, 0, 2);
            if (! options.tab)
            {
                error = "--tab takes a page number (0 Simple, 1 Advanced, 2 Graphical), not " + value;
                return false;
            }
        }
        else if (name == "--settle-ms")
        {
            const auto settle = wholeNumber(value, 0, maximumSettleMs);
            if (! settle)
            {
                error =
                    "--settle-ms takes milliseconds from 0 to " + std::to_string(maximumSettleMs) + ", not " + value;
                return false;
            }
            options.settleMs = *settle;
        }
        else
        {
            error = "unknown option " + name;
            return false;
        }
    }
    // Checked after the loop because the options may come in any order.
    if (options.outPath.empty())
    {
        error = "--out PNG is required";
        return false;
    }
    if (options.statePath.empty())
    {
        error = "--state FILE is required (a state saved by render-host --state-out)";
        return false;
    }
    return true;
}

void printUsage(std::ostream& out)
{
    // The limits are read from PluginEditor, so the help text follows any change to them.
    const auto lowest = PluginEditor::minimumEditorSize;
    const auto highest = PluginEditor::maximumEditorSize;
    out << "usage: editor-shot --state FILE --out PNG [--size WxH] [--tab N] [--settle-ms N]\n"
           "  --state FILE     plug-in state to restore, as render-host --state-out writes it: a regular,\n"
           "                   non-empty file no larger than any state the plug-in saves. A state that\n"
           "                   fails to load is still shown, with the plug-in's load alert over it\n"
           "  --out PNG        picture to write (replaced whole, never left half-written); a device or a\n"
           "                   pipe (/dev/null, a FIFO) is written in place, never replaced\n"
           "  --size WxH       editor size in logical pixels, from 1 up; sizes outside "
        << lowest.width << "x" << lowest.height << " to " << highest.width << "x" << highest.height
        << "\n"
           "                   are clamped to them (default: the size stored in the state)\n"
           "  --tab N          page to show: 0 Simple, 1 Advanced, 2 Graphical (default: the state's)\n"
           "  --settle-ms N    least time the editor runs before the picture is taken, 0 to "
        << maximumSettleMs
        << " (default 0);\n"
           "                   it always runs until the note graph's data has reached its views and\n"
           "                   the alert has faded in\n"
           "Needs an X display (DISPLAY). Exit codes: 0 written; 1 failed (no display, a failed write);\n"
           "2 nothing written: bad arguments, or a state file that is unreadable, empty, not a regular\n"
           "file or too large.\n";
}

int run(const Options& options, std::ostream& err)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // getChildFile returns an absolute path as it is and resolves a relative one against the
    // working directory.
    const auto stateFile = cwd.getChildFile(juce::String(options.statePath));
    juce::MemoryBlock state;
    std::string error;
    if (! app_files::readStateFile(stateFile, VarnokTunerAudioProcessor::largestStateBytes, state, error))
    {
        err << "editor-shot: " << error << "\n";
        return exitBadInput;
    }
    // An empty file passes readStateFile, so it is turned away here.
    if (state.isEmpty())
    {
        err << "editor-shot: the state file " << stateFile.getFullPathName() << " is empty: it holds no state\n";
        return exitBadInput;
    }
    // Asked before the plug-in is built, so a hopeless target ends the run early and as bad input;
    // a write that fails later gives exitFailed.
    const auto outFile = cwd.getChildFile(juce::String(options.outPath));
    if (! app_files::isWritableOutputTarget(outFile, error))
    {
        err << "editor-shot: " << error << "\n";
        return exitBadInput;
    }

    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    // A second view of the object that processor owns, needed for guiState; it must not be used
    // once processor is reset.
    auto* product = dynamic_cast<VarnokTunerAudioProcessor*>(processor.get());
    if (product == nullptr)
    {
        err << "editor-shot: the plug-in's processor is not the product's\n";
        return exitFailed;
    }
    // A state that fails to load is still shown: its alert is part of the picture.
    // Within the bound, which an int holds.
    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Set after the state is restored, which would otherwise replace the page asked for, and
    // before the editor is made, so that it opens on that page.
    if (options.tab)
        product->guiState->getValue(PluginEditorComponent::tabIndexKey).setValue(*options.tab);

    // The result is carried to the end instead of returned at once, so a failed write still goes
    // through the whole teardown.
    int result = exitOk;
    {
        // The inner scope destroys the editor before the left-over messages are delivered and
        // before the processor goes.
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
        if (editor == nullptr)
        {
            err << "editor-shot: the processor made no editor\n";
            return exitFailed;
        }
        // setBoundsConstrained applies the editor's own size limits, so 1x1 becomes the smallest
        // size. Without the option the editor keeps the size it opened with.
        if (options.width && options.height)
            editor->setBoundsConstrained(editor->getBounds().withSize(*options.width, *options.height));
        editor->setTopLeftPosition(0, 0);
        editor->addToDesktop(0);
        editor->setVisible(true);
        editor->toFront(true);
        settle(*editor, options.settleMs);

        const auto frozen = freezeOpenGLViews();
        // A scale of 1 gives one picture pixel for each logical pixel, whatever the display's own
        // scale.
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        for (auto* view : frozen)
            view->resumeOpenGL();
        if (! writePng(image, outFile, err))
            result = exitFailed;
        editor->removeFromDesktop();
        // The processor keeps a pointer to its active editor and must drop it before the editor is
        // deleted at the end of this scope.
        processor->editorBeingDeleted(editor.get());
    }
    // Must come after the editor is gone and before the processor is reset, since messages still
    // queued may refer to the processor.
    deliverPostedMessages();
    processor.reset();
    return result;
}

} // namespace editor_shot
