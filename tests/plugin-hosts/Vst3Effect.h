#pragma once
// One instance of a VST3 module's effect as a host runs it: its component with the bus
// arrangement the host asks for, active and processing at the hosted voice's rate, and on
// request its edit controller, connected to the component as hosts connect the two.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include "HostedVoice.h"

#include <memory>
#include <string>
#include <vector>

namespace vst3_host
{

struct Release
{
    void operator()(Steinberg::FUnknown* object) const { object->release(); }
};
template <typename Interface> using Owned = std::unique_ptr<Interface, Release>;

template <typename Interface> Owned<Interface> query(Steinberg::FUnknown* object, const Steinberg::TUID iid)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(iid, &result) != Steinberg::kResultOk)
        return nullptr;
    return Owned<Interface>(static_cast<Interface*>(result));
}

// The effect classes the factory lists: audio processors whose subcategories include "Fx".
std::vector<Steinberg::PClassInfo2> effectClasses(Steinberg::IPluginFactory& factory);

constexpr Steinberg::int32 blockSize = 512;

class Vst3Effect
{
public:
    // Asks for the given arrangement of the main buses before activating. Whether the effect
    // accepted it is in arrangementAccepted(); a host goes on either way, with the channel
    // counts the effect then reports.
    Vst3Effect(Steinberg::IPluginFactory& factory, Steinberg::Vst::SpeakerArrangement input,
               Steinberg::Vst::SpeakerArrangement output, double sampleRate = hosted::sampleRate);
    ~Vst3Effect();
    Vst3Effect(const Vst3Effect&) = delete;
    Vst3Effect& operator=(const Vst3Effect&) = delete;

    // Empty while the effect is processing.
    const std::string& error() const { return failure; }
    bool arrangementAccepted() const { return accepted; }
    Steinberg::uint32 latency() const { return processor->getLatencySamples(); }
    // The channel count of the main bus in a direction, as getBusInfo reports it now, and as it
    // reported it when the effect was created, before any arrangement was asked for.
    Steinberg::int32 busChannels(Steinberg::Vst::BusDirection direction) const;
    Steinberg::int32 busChannelsAtLoad(Steinberg::Vst::BusDirection direction) const
    {
        return direction == Steinberg::Vst::kInput ? inputsAtLoad : outputsAtLoad;
    }

    // Runs the signals through the effect block by block, one per channel of the input bus, with
    // an output bus of outputChannels channels; returns every output channel.
    bool process(const std::vector<std::vector<float>>& inputs, std::size_t outputChannels,
                 std::vector<std::vector<float>>& outputs);

    // The edit controller, created and connected on first use; empty error() when that worked.
    bool connectController();
    // The normalised value of each of the plug-in's own parameters, in the controller's order.
    std::vector<double> parameterValues() const;
    bool setParameter(std::size_t index, double normalised);

    // The controller's editor view, as a host asks for it before opening the plug-in's window;
    // empty when the controller gives none.
    Owned<Steinberg::IPlugView> createEditorView();

    // The component's saved state, and a load of a block as a host restores a project: the
    // component's setState, then the controller's setComponentState from the same bytes.
    std::vector<char> state() const;
    Steinberg::tresult loadState(const std::vector<char>& block);

private:
    std::string failure;
    Owned<Steinberg::Vst::IComponent> component;
    Owned<Steinberg::Vst::IAudioProcessor> processor;
    Owned<Steinberg::Vst::IEditController> controller;
    Owned<Steinberg::Vst::IConnectionPoint> componentPoint, controllerPoint;
    std::vector<Steinberg::Vst::ParamID> parameters;
    Steinberg::IPluginFactory& pluginFactory;
    Steinberg::int32 inputsAtLoad = -1, outputsAtLoad = -1;
    bool accepted = false;
    bool active = false;
};

} // namespace vst3_host
