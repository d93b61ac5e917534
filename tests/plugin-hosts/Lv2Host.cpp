#include "Lv2Host.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::size_t eventBufferBytes = 8192;

struct Node
{
    LilvNode* node;
    explicit Node(LilvNode* n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};
} // namespace

Lv2Host::Lv2Host(const std::string& lv2Path, const std::string& uri, double sampleRate, int maxBlockSize)
    : blockSize(maxBlockSize), maxBlock(maxBlockSize), rate(static_cast<float>(sampleRate))
{
    world = lilv_world_new();
    {
        Node path(lilv_new_string(world, lv2Path.c_str()));
        lilv_world_set_option(world, LILV_OPTION_LV2_PATH, path.node);
    }
    lilv_world_load_all(world);

    Node pluginUri(lilv_new_uri(world, uri.c_str()));
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri.node);
    if (plugin == nullptr)
    {
        failure = "no plug-in " + uri + " on " + lv2Path;
        return;
    }

    mapFeatureData.handle = this;
    mapFeatureData.map = [](LV2_URID_Map_Handle handle, const char* u)
    { return static_cast<Lv2Host*>(handle)->map(u); };

    options = {
        {LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), map(LV2_ATOM__Int), &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), map(LV2_ATOM__Int), &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, map(LV2_PARAMETERS__sampleRate), sizeof(float), map(LV2_ATOM__Float), &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    const LV2_Feature mapFeature{LV2_URID__map, &mapFeatureData};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, options.data()};
    const LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &boundedFeature, nullptr};

    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    if (instance == nullptr)
    {
        failure = "the plug-in did not instantiate";
        return;
    }

    Node audioClass(lilv_new_uri(world, LV2_CORE__AudioPort));
    Node controlClass(lilv_new_uri(world, LV2_CORE__ControlPort));
    Node atomClass(lilv_new_uri(world, LV2_ATOM__AtomPort));
    Node inputClass(lilv_new_uri(world, LV2_CORE__InputPort));
    Node optionalConnection(lilv_new_uri(world, LV2_CORE__connectionOptional));

    const uint32_t numPorts = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    const bool hasLatency = lilv_plugin_has_latency(plugin);
    const uint32_t latencyIndex = hasLatency ? lilv_plugin_get_latency_port_index(plugin) : numPorts;

    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool isInput = lilv_port_is_a(plugin, port, inputClass.node);
        if (lilv_port_is_a(plugin, port, audioClass.node))
        {
            auto& ports = isInput ? audioInputs : audioOutputs;
            ports.push_back({i, std::vector<float>(static_cast<std::size_t>(blockSize))});
            lilv_instance_connect_port(instance, i, ports.back().buffer.data());
        }
        else if (lilv_port_is_a(plugin, port, controlClass.node))
        {
            controls.push_back(std::make_unique<float>(std::isnan(defaults[i]) ? 0.0f : defaults[i]));
            if (i == latencyIndex)
                latencyPort = controls.back().get();
            lilv_instance_connect_port(instance, i, controls.back().get());
        }
        else if (lilv_port_is_a(plugin, port, atomClass.node))
        {
            auto& buffers = isInput ? eventInputs : eventOutputs;
            buffers.push_back({std::vector<uint64_t>(eventBufferBytes / sizeof(uint64_t))});
            lilv_instance_connect_port(instance, i, buffers.back().sequence());
        }
        else if (! lilv_port_has_property(plugin, port, optionalConnection.node))
        {
            failure = "port " + std::to_string(i) + " has a type this host does not know";
            return;
        }
    }
    lilv_instance_activate(instance);
}

Lv2Host::~Lv2Host()
{
    if (instance != nullptr)
    {
        if (failure.empty())
            lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    lilv_world_free(world);
}

LV2_URID Lv2Host::map(const char* uri)
{
    const std::lock_guard<std::mutex> lock(mapLock);
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return static_cast<LV2_URID>(found - uris.begin()) + 1;
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

std::vector<std::vector<float>> Lv2Host::render(const std::vector<float>& input)
{
    std::vector<std::vector<float>> outputs(audioOutputs.size());
    if (! failure.empty())
        return outputs;

    const LV2_URID sequenceType = map(LV2_ATOM__Sequence);
    const LV2_URID chunkType = map(LV2_ATOM__Chunk);
    for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(blockSize))
    {
        const auto n = std::min(static_cast<std::size_t>(blockSize), input.size() - start);
        for (auto& port : audioInputs)
            std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(start), n, port.buffer.begin());
        for (auto& buffer : eventInputs)
        {
            auto* sequence = buffer.sequence();
            sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
            sequence->atom.type = sequenceType;
            sequence->body.unit = 0;
            sequence->body.pad = 0;
        }
        // Outputs are handed over as empty chunks whose size is the room the plug-in may fill.
        for (auto& buffer : eventOutputs)
        {
            auto* sequence = buffer.sequence();
            sequence->atom.size = static_cast<uint32_t>(eventBufferBytes - sizeof(LV2_Atom));
            sequence->atom.type = chunkType;
        }

        lilv_instance_run(instance, static_cast<uint32_t>(n));

        for (std::size_t o = 0; o < audioOutputs.size(); ++o)
            outputs[o].insert(outputs[o].end(), audioOutputs[o].buffer.begin(),
                              audioOutputs[o].buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return outputs;
}

float Lv2Host::reportedLatency() const
{
    return latencyPort != nullptr ? *latencyPort : -1.0f;
}
