/*
 * Plays the host's part for one VST3 audio effect: finds its class in the module's factory, brings
 * the component up to processing, and takes it down again in the reverse order. Audio passes
 * through process in blocks of at most blockSize samples, while saved state passes through an
 * in-memory stream. The edit controller is made only on request, and the parameter functions and
 * the editor view depend on it. Steps that fail leave their reason in failure, so a caller checks
 * that after construction before using the object.
 */
#include "Vst3Effect.h"

#include "HostedVoice.h"
#include "OpenGLDriver.h"

#include <pluginterfaces/base/ibstream.h>

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace Steinberg;

namespace vst3_host
{

namespace
{
// TUID is an array type, so the parameters arrive as pointers, but sizeof(TUID) still names the
// whole identifier and all its bytes are compared.
bool sameIid(const TUID a, const TUID b)
{
    return std::memcmp(a, b, sizeof(TUID)) == 0;
}

// A stream over bytes in memory, readable, writable and sizeable as a host's project streams are.
class MemoryStream : public IBStream, public ISizeableStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<char> content) : bytes(std::move(content)) {}
    virtual ~MemoryStream() = default;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    const std::vector<char>& content() const { return bytes; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        // FUnknown is reachable through both bases, so one of them has to answer for it; IBStream
        // is the fixed choice, which keeps the object's identity pointer the same on each query.
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, IBStream_iid))
            *object = static_cast<IBStream*>(this);
        else if (sameIid(iid, ISizeableStream_iid))
            *object = static_cast<ISizeableStream*>(this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    // The count starts at 1 for the creator, so the object deletes itself when the last holder
    // lets go. The new count is kept in a local because the member is gone after the delete.
    uint32 PLUGIN_API release() override
    {
        const uint32 left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Clamping the position first keeps the unsigned subtraction from wrapping: at position 12
        // of 10 bytes, 10 - min(10, 12) leaves 0 available. A read at the end therefore succeeds
        // with a count of 0, and callers must look at numBytesRead.
        const auto available = bytes.size() - std::min(bytes.size(), position);
        const auto count = std::min(available, static_cast<std::size_t>(std::max(0, numBytes)));
        std::copy_n(bytes.data() + position, count, static_cast<char*>(buffer));
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32>(count);
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto count = static_cast<std::size_t>(std::max(0, numBytes));
        // Grows the content only when the write runs past its end; writing 4 bytes at position 8
        // of 10 makes it 12 long. After a seek beyond the end, the gap is filled with zeros.
        if (bytes.size() < position + count)
            bytes.resize(position + count);
        std::copy_n(static_cast<const char*>(buffer), count, bytes.data() + position);
        position += count;
        if (numBytesWritten != nullptr)
            *numBytesWritten = static_cast<int32>(count);
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than current or end counts from the start. With 10 bytes, kIBSeekEnd and
        // -4 give position 6; a target below zero is refused and the position stays where it was.
        const auto base = mode == kIBSeekCur ? static_cast<int64>(position)
                                             : (mode == kIBSeekEnd ? static_cast<int64>(bytes.size()) : 0);
        if (base + pos < 0)
            return kResultFalse;
        position = static_cast<std::size_t>(base + pos);
        if (result != nullptr)
            *result = static_cast<int64>(position);
        return kResultTrue;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = static_cast<int64>(position);
        return kResultTrue;
    }
    tresult PLUGIN_API getStreamSize(int64& size) override
    {
        size = static_cast<int64>(bytes.size());
        return kResultOk;
    }
    tresult PLUGIN_API setStreamSize(int64 size) override
    {
        bytes.resize(static_cast<std::size_t>(std::max<int64>(0, size)));
        return kResultOk;
    }

private:
    std::vector<char> bytes;
    std::size_t position = 0;
    std::atomic<uint32> references{1};
};

// Gives up the owner's reference instead of deleting, so a plug-in that still holds the stream
// keeps it alive.
struct StreamRelease
{
    void operator()(MemoryStream* stream) const { static_cast<IBStream*>(stream)->release(); }
};
using OwnedStream = std::unique_ptr<MemoryStream, StreamRelease>;
} // namespace

// Lists the classes that are audio effects with "Fx" somewhere in their subcategories, such as
// "Fx|Pitch Shift". The subcategories need the second factory interface; a factory without it
// yields an empty list.
std::vector<PClassInfo2> effectClasses(IPluginFactory& factory)
{
    std::vector<PClassInfo2> effects;
    const auto factory2 = query<IPluginFactory2>(&factory, IPluginFactory2_iid);
    if (factory2 == nullptr)
        return effects;
    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 info;
        if (factory2->getClassInfo2(i, &info) == kResultOk && std::string(info.category) == kVstAudioEffectClass &&
            std::string(info.subCategories).find("Fx") != std::string::npos)
            effects.push_back(info);
    }
    return effects;
}

Vst3Effect::Vst3Effect(IPluginFactory& factory, Vst::SpeakerArrangement input, Vst::SpeakerArrangement output,
                       double sampleRate)
    : pluginFactory(factory)
{
    const auto effects = effectClasses(factory);
    if (effects.size() != 1)
    {
        failure = "expected one effect class";
        return;
    }
    void* created = nullptr;
    // The class identifier goes in as its raw bytes; FIDString is only the pointer type that the
    // call asks for, not readable text.
    if (factory.createInstance(reinterpret_cast<FIDString>(effects[0].cid), Vst::IComponent_iid, &created) !=
            kResultOk ||
        created == nullptr)
    {
        failure = "the factory did not create the component";
        return;
    }
    component.reset(static_cast<Vst::IComponent*>(created));
    if (component->initialize(nullptr) != kResultOk)
    {
        failure = "the component did not initialise";
        // Dropped here so that the destructor does not call terminate on a component that never
        // initialised.
        component.reset();
        return;
    }
    processor = query<Vst::IAudioProcessor>(component.get(), Vst::IAudioProcessor_iid);
    if (processor == nullptr)
    {
        failure = "the component is no audio processor";
        return;
    }
    if (component->getBusCount(Vst::kAudio, Vst::kInput) != 1 || component->getBusCount(Vst::kAudio, Vst::kOutput) != 1)
    {
        failure = "expected one audio input bus and one audio output bus";
        return;
    }
    // Read before the arrangement is requested below, which may change the channel counts.
    inputsAtLoad = busChannels(Vst::kInput);
    outputsAtLoad = busChannels(Vst::kOutput);
    // A refusal is recorded and is not a failure: setup goes on with whatever arrangement the
    // component has. Arrangements and processing setup both have to come before setActive.
    accepted = processor->setBusArrangements(&input, 1, &output, 1) == kResultTrue;
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, blockSize, sampleRate};
    if (component->activateBus(Vst::kAudio, Vst::kInput, 0, true) != kResultOk ||
        component->activateBus(Vst::kAudio, Vst::kOutput, 0, true) != kResultOk ||
        processor->setupProcessing(setup) != kResultOk)
    {
        failure = "processing was refused";
        return;
    }
    if (component->setActive(true) != kResultOk)
    {
        failure = "the component did not activate";
        return;
    }
    active = true;
    processor->setProcessing(true);
}

Vst3Effect::~Vst3Effect()
{
    // The editor may have loaded the GL driver, and the plug-in closes the display that holds it
    // with its last instance.
    varnok_audio::keepOpenGLDriverLoaded();
    // Set only once activation succeeded, so an object whose construction stopped early skips
    // these calls. Processing stops before the component is deactivated, the reverse of the start.
    if (active)
    {
        processor->setProcessing(false);
        component->setActive(false);
    }
    // The two halves hold connections to each other, so these are cut and the interfaces released
    // before either half is terminated.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect(controllerPoint.get());
        controllerPoint->disconnect(componentPoint.get());
    }
    componentPoint.reset();
    controllerPoint.reset();
    if (controller != nullptr)
        controller->terminate();
    controller.reset();
    processor.reset();
    if (component != nullptr)
        component->terminate();
}

// Channel count of the first audio bus in the given direction, or -1 when the component gives no
// information.
int32 Vst3Effect::busChannels(Vst::BusDirection direction) const
{
    Vst::BusInfo info{};
    if (component->getBusInfo(Vst::kAudio, direction, 0, info) != kResultOk)
        return -1;
    return info.channelCount;
}

bool Vst3Effect::process(const std::vector<std::vector<float>>& inputs, std::size_t outputChannels,
                         std::vector<std::vector<float>>& outputs)
{
    // The first channel sets the length, so the others must be at least as long. Without input
    // channels nothing is processed, and the result is true with empty outputs.
    const std::size_t length = inputs.empty() ? 0 : inputs[0].size();
    const auto block = static_cast<std::size_t>(blockSize);
    std::vector<std::vector<float>> in(inputs.size(), std::vector<float>(block));
    std::vector<std::vector<float>> out(outputChannels, std::vector<float>(block));
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : in)
        inPointers.push_back(channel.data());
    for (auto& channel : out)
        outPointers.push_back(channel.data());
    // The channel vectors are not resized after this point, so the same pointers serve for each
    // block.
    Vst::AudioBusBuffers inBus, outBus;
    inBus.numChannels = static_cast<int32>(in.size());
    inBus.channelBuffers32 = inPointers.data();
    outBus.numChannels = static_cast<int32>(out.size());
    outBus.channelBuffers32 = outPointers.data();

    outputs.assign(outputChannels, {});
    for (std::size_t start = 0; start < length; start += block)
    {
        // The last block may be short: with a block size of 512, 1200 samples go in as 512, 512
        // and 176. The buffers keep their full size and numSamples tells the plug-in how much of
        // them counts.
        const auto n = std::min(block, length - start);
        for (std::size_t c = 0; c < in.size(); ++c)
            std::copy_n(inputs[c].begin() + static_cast<std::ptrdiff_t>(start), n, in[c].begin());
        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = static_cast<int32>(n);
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        // On a refusal, outputs keeps the blocks finished so far.
        if (processor->process(data) != kResultOk)
            return false;
        for (std::size_t c = 0; c < out.size(); ++c)
            outputs[c].insert(outputs[c].end(), out[c].begin(), out[c].begin() + static_cast<std::ptrdiff_t>(n));
    }
    return true;
}

Owned<IPlugView> Vst3Effect::createEditorView()
{
    if (! connectController())
        return nullptr;
    return Owned<IPlugView>(controller->createView(Vst::ViewType::kEditor));
}

bool Vst3Effect::connectController()
{
    // Lets a caller connect first and ask for the view later, without a second controller or a
    // doubled parameter list.
    if (controller != nullptr)
        return true;
    TUID controllerId{};
    void* created = nullptr;
    if (component->getControllerClassId(controllerId) != kResultTrue ||
        pluginFactory.createInstance(reinterpret_cast<FIDString>(controllerId), Vst::IEditController_iid, &created) !=
            kResultOk ||
        created == nullptr)
    {
        failure = "the factory did not create the edit controller";
        return false;
    }
    controller.reset(static_cast<Vst::IEditController*>(created));
    if (controller->initialize(nullptr) != kResultOk)
    {
        failure = "the edit controller did not initialise";
        return false;
    }
    componentPoint = query<Vst::IConnectionPoint>(component.get(), Vst::IConnectionPoint_iid);
    controllerPoint = query<Vst::IConnectionPoint>(controller.get(), Vst::IConnectionPoint_iid);
    // Each side has to be told about the other; one call connects only one direction.
    if (componentPoint == nullptr || controllerPoint == nullptr ||
        componentPoint->connect(controllerPoint.get()) != kResultTrue ||
        controllerPoint->connect(componentPoint.get()) != kResultTrue)
    {
        failure = "the component and its controller did not connect";
        return false;
    }
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        // The plug-in's own parameters are the automatable ones; the wrapper adds a bypass and
        // stand-ins for MIDI controllers that are not part of the plug-in's state.
        const auto own = Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass;
        // Masking both flags and comparing with kCanAutomate alone demands that the parameter is
        // automatable and is not the bypass.
        if (controller->getParameterInfo(i, info) == kResultOk &&
            (info.flags & own) == Vst::ParameterInfo::kCanAutomate)
            parameters.push_back(info.id);
    }
    return true;
}

// Values come in the order in which connectController collected the parameters; before that call
// the list is empty.
std::vector<double> Vst3Effect::parameterValues() const
{
    std::vector<double> values;
    for (const auto id : parameters)
        values.push_back(controller->getParamNormalized(id));
    return values;
}

// The index counts through the collected parameters, not the controller's full list. Before the
// controller is connected the range check fails first, so the null controller is not touched.
bool Vst3Effect::setParameter(std::size_t index, double normalised)
{
    return index < parameters.size() && controller->setParamNormalized(parameters[index], normalised) == kResultOk;
}

// An empty result stands for a refused save. Otherwise the bytes are copied out before the stream
// is released.
std::vector<char> Vst3Effect::state() const
{
    OwnedStream stream(new MemoryStream);
    if (component->getState(stream.get()) != kResultOk)
        return {};
    return stream->content();
}

tresult Vst3Effect::loadState(const std::vector<char>& block)
{
    OwnedStream stream(new MemoryStream(block));
    const tresult result = component->setState(stream.get());
    if (controller != nullptr)
    {
        // The component's read moved the position, so the controller would otherwise start where
        // that read ended. It is given the block even if the component refused it, and only the
        // component's result is returned.
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState(stream.get());
    }
    return result;
}

} // namespace vst3_host
