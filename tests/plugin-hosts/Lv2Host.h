#pragma once
// A small LV2 host on lilv: finds a plug-in by URI on a given search path, instantiates it with
// the features JUCE's wrapper requires (URID map, options with the block length, bounded block
// length), and runs audio through it in blocks with an empty event sequence.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Lv2Host
{
public:
    // lv2Path is searched like LV2_PATH; an empty error() means the plug-in is running.
    Lv2Host(const std::string& lv2Path, const std::string& uri, double sampleRate, int maxBlockSize);
    ~Lv2Host();
    Lv2Host(const Lv2Host&) = delete;
    Lv2Host& operator=(const Lv2Host&) = delete;

    const std::string& error() const { return failure; }
    std::size_t numAudioInputs() const { return audioInputs.size(); }
    std::size_t numAudioOutputs() const { return audioOutputs.size(); }

    // Feeds the same mono signal to every audio input; returns what each output produced.
    std::vector<std::vector<float>> render(const std::vector<float>& input);
    // Feeds signal i to audio input i (silence to inputs past the list); returns every output.
    std::vector<std::vector<float>> renderEach(const std::vector<std::vector<float>>& inputs);

    // Sent as a patch:Set message at the start of the next run, as hosts set a parameter.
    void setParameter(const std::string& uri, float value);

    // The plug-in's saved state through its state interface: the one property it stores, as
    // stored (the bytes and their count), or nothing when it stored none.
    std::vector<char> saveState();
    // Restores the property from the given bytes, of the type the plug-in stored it as; returns
    // the plug-in's status code.
    int restoreState(const std::vector<char>& value);

    // The value of the port designated lv2:latency after the last run, or -1 without one.
    float reportedLatency() const;

    // What a UI of the plug-in is given: the plug-in, its instance (as instance-access hands it
    // over) and the host's URID map.
    const LilvPlugin* lilvPlugin() const { return plugin; }
    LV2_Handle instanceHandle() const { return instance != nullptr ? lilv_instance_get_handle(instance) : nullptr; }
    LV2_URID_Map* uridMap() { return &mapFeatureData; }

private:
    LV2_URID map(const char* uri);

    struct AudioPort
    {
        uint32_t index;
        std::vector<float> buffer;
    };

    // An atom sequence with room for events, 64-bit aligned as atoms must be.
    struct SequenceBuffer
    {
        std::vector<uint64_t> storage;
        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(storage.data()); }
    };

    std::string failure;
    int blockSize;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    // Hosts must map from any non-real-time thread.
    std::mutex mapLock;
    std::vector<std::string> uris;
    LV2_URID_Map mapFeatureData{};
    int32_t maxBlock = 0;
    int32_t minBlock = 1;
    float rate = 0.0f;
    std::vector<LV2_Options_Option> options;

    std::vector<AudioPort> audioInputs, audioOutputs;
    std::vector<SequenceBuffer> eventInputs, eventOutputs;
    std::vector<std::unique_ptr<float>> controls;
    float* latencyPort = nullptr;

    std::vector<std::pair<LV2_URID, float>> pendingParameters;
    // The key and type of the property the plug-in last stored.
    LV2_URID stateKey = 0, stateType = 0;
};
