/*
 * Runs one LV2 plug-in from discovery to audio. The constructor finds and instantiates it, gives
 * each port a buffer that stays connected for the host's life, and activates it; a failure on the
 * way is recorded, and rendering then returns empty outputs. renderEach cuts the input into
 * blocks, fills the connected buffers, runs the plug-in and gathers its output. Parameter changes
 * wait in a queue for the next rendered block. URIDs handed out by map are shared by the options,
 * the events, the saved state and a UI.
 */
#include "Lv2Host.h"

#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Room of each event port's buffer: 8192 bytes are 1024 words of 64 bits. It is also the limit
// given to the forge that writes events.
constexpr std::size_t eventBufferBytes = 8192;

// Owns a lilv node and frees it at the end of the scope. Copying is deleted because two owners
// would free the same node twice.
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
        // The search path has to be set before lilv_world_load_all, which reads it to find the
        // bundles.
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

    // The map structure is a member because the plug-in, the forge and a UI receive its address.
    // The handle leads the plain C callback back to this host.
    mapFeatureData.handle = this;
    mapFeatureData.map = [](LV2_URID_Map_Handle handle, const char* u)
    { return static_cast<Lv2Host*>(handle)->map(u); };

    // The entries point at members, not locals, so the values stay readable while the host lives.
    // The minimum length is 1 because the last block of a signal can be shorter than the others.
    // The zeroed entry ends the list.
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
    // lilv writes NaN for a port without a default; such a control starts at 0 below.
    std::vector<float> defaults(numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    const bool hasLatency = lilv_plugin_has_latency(plugin);
    // Without a latency port the index is numPorts, which the loop never reaches, so latencyPort
    // stays null.
    const uint32_t latencyIndex = hasLatency ? lilv_plugin_get_latency_port_index(plugin) : numPorts;

    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool isInput = lilv_port_is_a(plugin, port, inputClass.node);
        if (lilv_port_is_a(plugin, port, audioClass.node))
        {
            auto& ports = isInput ? audioInputs : audioOutputs;
            // When the list grows, its entries move but each vector keeps its heap storage, so the
            // addresses already connected remain valid.
            ports.push_back({i, std::vector<float>(static_cast<std::size_t>(blockSize))});
            lilv_instance_connect_port(instance, i, ports.back().buffer.data());
        }
        else if (lilv_port_is_a(plugin, port, controlClass.node))
        {
            // Each control value has its own allocation for the same reason: the plug-in and
            // latencyPort keep its address while the list grows.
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

// An instance with a recorded failure was never activated, so it is freed without being
// deactivated. The world goes last, since the plug-in's description belongs to it.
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

// A URID is the URI's position in the list plus one, as 0 is reserved for no URID: the first URI
// gets 1, the second 2, and a repeated one its earlier number. Entries are never removed, so
// numbers stay valid. The lock covers both search and insertion, so two threads cannot give one
// URI two numbers.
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
    return renderEach(std::vector<std::vector<float>>(audioInputs.size(), input));
}

// Only queues the change; renderEach sends it with its next block. Several changes keep their
// order, and they stay queued while the plug-in has no event input.
void Lv2Host::setParameter(const std::string& uri, float value)
{
    pendingParameters.emplace_back(map(uri.c_str()), value);
}

std::vector<char> Lv2Host::saveState()
{
    const auto* state =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (state == nullptr || state->save == nullptr)
        return {};
    std::vector<char> stored;
    // The callback is a C function pointer and cannot capture, so the host and the destination
    // travel through its handle.
    struct Store
    {
        Lv2Host* host;
        std::vector<char>* value;
    } store{this, &stored};
    const LV2_State_Store_Function storeFunction = [](LV2_State_Handle handle, uint32_t key, const void* value,
                                                      size_t size, uint32_t type, uint32_t) -> LV2_State_Status
    {
        auto* to = static_cast<Store*>(handle);
        to->host->stateKey = key;
        to->host->stateType = type;
        const auto* bytes = static_cast<const char*>(value);
        // The bytes are copied during the call, since the plug-in may release them afterwards. A
        // further property would replace the earlier one, along with its key and type.
        to->value->assign(bytes, bytes + size);
        return LV2_STATE_SUCCESS;
    };
    state->save(lilv_instance_get_handle(instance), storeFunction, &store, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                nullptr);
    return stored;
}

// Answers the plug-in's request only for the key remembered by saveState, so this host must have
// saved once before. Until then stateKey is 0, which map never hands out, and a lookup of a mapped
// key finds nothing.
int Lv2Host::restoreState(const std::vector<char>& value)
{
    const auto* state =
        static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (state == nullptr || state->restore == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    struct Retrieve
    {
        const Lv2Host* host;
        const std::vector<char>* value;
    } retrieve{this, &value};
    const LV2_State_Retrieve_Function retrieveFunction = [](LV2_State_Handle handle, uint32_t key, size_t* size,
                                                            uint32_t* type, uint32_t* flags) -> const void*
    {
        const auto* from = static_cast<const Retrieve*>(handle);
        if (key != from->host->stateKey)
            return nullptr;
        *size = from->value->size();
        *type = from->host->stateType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // An empty value is still a stored property.
        return from->value->empty() ? static_cast<const void*>("") : from->value->data();
    };
    return state->restore(lilv_instance_get_handle(instance), retrieveFunction, &retrieve,
                          LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}

// Every output gets as many samples as the longest input. With blocks of 512, an input of 1000
// samples runs as 512 and then 488. The plug-in is not reset between calls, so its internal state
// carries over.
std::vector<std::vector<float>> Lv2Host::renderEach(const std::vector<std::vector<float>>& inputs)
{
    std::vector<std::vector<float>> outputs(audioOutputs.size());
    if (! failure.empty())
        return outputs;
    std::size_t length = 0;
    for (const auto& input : inputs)
        length = std::max(length, input.size());

    const LV2_URID sequenceType = map(LV2_ATOM__Sequence);
    const LV2_URID chunkType = map(LV2_ATOM__Chunk);
    for (std::size_t start = 0; start < length; start += static_cast<std::size_t>(blockSize))
    {
        const auto n = std::min(static_cast<std::size_t>(blockSize), length - start);
        for (std::size_t i = 0; i < audioInputs.size(); ++i)
        {
            auto& buffer = audioInputs[i].buffer;
            std::fill(buffer.begin(), buffer.end(), 0.0f);
            // The check on start keeps the unsigned difference below from wrapping once an input
            // has ended. Beside one of 1000 samples, an input of 600 gives 88 samples to the
            // second block of 512; the rest stays silent.
            if (i < inputs.size() && start < inputs[i].size())
                std::copy_n(inputs[i].begin() + static_cast<std::ptrdiff_t>(start),
                            std::min(n, inputs[i].size() - start), buffer.begin());
        }
        for (auto& buffer : eventInputs)
        {
            auto* sequence = buffer.sequence();
            // An empty sequence still counts its body header in the size. It is rewritten for
            // every block, so events from the previous block are not delivered again.
            sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
            sequence->atom.type = sequenceType;
            sequence->body.unit = 0;
            sequence->body.pad = 0;
        }
        // Overwrites the empty sequence in the first event input with one patch:Set object per
        // queued change. The queue is then cleared, so a change is sent with one block only.
        if (! pendingParameters.empty() && ! eventInputs.empty())
        {
            LV2_Atom_Forge forge;
            lv2_atom_forge_init(&forge, &mapFeatureData);
            auto& storage = eventInputs[0].storage;
            lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(storage.data()), eventBufferBytes);
            LV2_Atom_Forge_Frame sequenceFrame;
            // The forge adds what is written to the sizes of all open frames. Each object must
            // therefore be popped before the next event starts, and the sequence last.
            lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
            for (const auto& [parameter, value] : pendingParameters)
            {
                LV2_Atom_Forge_Frame objectFrame;
                // Time 0 places the change at the first sample of the block.
                lv2_atom_forge_frame_time(&forge, 0);
                lv2_atom_forge_object(&forge, &objectFrame, 0, map(LV2_PATCH__Set));
                lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
                lv2_atom_forge_urid(&forge, parameter);
                lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
                lv2_atom_forge_float(&forge, value);
                lv2_atom_forge_pop(&forge, &objectFrame);
            }
            lv2_atom_forge_pop(&forge, &sequenceFrame);
            pendingParameters.clear();
        }
        // Outputs are handed over as empty chunks whose size is the room the plug-in may fill.
        for (auto& buffer : eventOutputs)
        {
            auto* sequence = buffer.sequence();
            // The size leaves out the 8-byte atom header, so 8184 bytes are offered. It is set
            // again for each block because the plug-in replaces it with what it wrote.
            sequence->atom.size = static_cast<uint32_t>(eventBufferBytes - sizeof(LV2_Atom));
            sequence->atom.type = chunkType;
        }

        lilv_instance_run(instance, static_cast<uint32_t>(n));

        // Only the n samples of this run are taken; after a short last block the rest of the
        // buffer is not part of the result.
        for (std::size_t o = 0; o < audioOutputs.size(); ++o)
            outputs[o].insert(outputs[o].end(), audioOutputs[o].buffer.begin(),
                              audioOutputs[o].buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return outputs;
}

// Reads the connected control value directly, so before the first run it is the port's default, or
// 0 if it has none.
float Lv2Host::reportedLatency() const
{
    return latencyPort != nullptr ? *latencyPort : -1.0f;
}
