// What loading a saved state costs in memory, beside its bytes: a GUI-state chunk whose unknown
// key holds an array of one-byte values (the framework's worst case, some 30 times the bytes),
// within and beyond the store's largest size; and a state file read from /dev/zero and from a
// FIFO without a writer, which are refused unread. Memory is the heap held after the load
// (glibc's count, which sees the framework's malloc as well as operator new).

#include "GuiState.h"
#include "StateFile.h"
#include "StoredFormReader.h"
#include "VarnokTunerAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
double heapMegabytes()
{
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

void appendCompressedInt(juce::MemoryOutputStream& out, std::uint32_t value)
{
    out.writeByte(4);
    out.writeInt(static_cast<int>(value));
}

// The store's record: one unknown key holding an array of empty values, about `bytes` long.
juce::MemoryBlock guiStateRecord(std::size_t bytes)
{
    const auto count = static_cast<std::uint32_t>(bytes > 64 ? bytes - 64 : 1);
    juce::MemoryBlock body;
    {
        juce::MemoryOutputStream out(body, false);
        out.writeInt(1);
        out.writeString("keyOfANewerVersion");
        appendCompressedInt(out, 1 + 5 + count);
        out.writeByte(7);
        appendCompressedInt(out, count);
        for (std::uint32_t i = 0; i < count; ++i)
            out.writeByte(0);
    }
    juce::MemoryBlock record;
    juce::MemoryOutputStream out(record, false);
    out.writeInt(0);
    out.writeInt(static_cast<int>(body.getSize()));
    out.write(body.getData(), body.getSize());
    return record;
}

// The store as it loads the record now.
void loadGuiState(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto record = guiStateRecord(static_cast<std::size_t>(state.range(0)));
    double heldMb = 0;
    int result = 0;
    for (auto _ : state)
    {
        const double before = heapMegabytes();
        varnok_audio::GuiState store(0);
        juce::MemoryInputStream in(record, false);
        result = store.readFrom(in);
        heldMb = heapMegabytes() - before;
    }
    state.counters["recordMB"] = static_cast<double>(record.getSize()) / 1e6;
    state.counters["heldMB"] = heldMb;
    state.counters["refused"] = result != 0 ? 1 : 0;
}

// What the store held of the same record when it parsed every value, whatever its size.
void parseEveryValue(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto record = guiStateRecord(static_cast<std::size_t>(state.range(0)));
    double heldMb = 0;
    for (auto _ : state)
    {
        const double before = heapMegabytes();
        juce::MemoryInputStream in(static_cast<const char*>(record.getData()) + 8, record.getSize() - 8, false);
        in.readInt();
        const auto key = in.readString();
        const auto value = varnok_audio::readStoredVar(in);
        heldMb = heapMegabytes() - before;
        benchmark::DoNotOptimize(value);
    }
    state.counters["recordMB"] = static_cast<double>(record.getSize()) / 1e6;
    state.counters["heldMB"] = heldMb;
}

void readStateFileFrom(benchmark::State& state, const char* path)
{
    double heldMb = 0;
    bool read = false;
    for (auto _ : state)
    {
        const double before = heapMegabytes();
        juce::MemoryBlock block;
        std::string error;
        read = app_files::readStateFile(juce::File(path), VarnokTunerAudioProcessor::largestStateBytes, block, error);
        heldMb = heapMegabytes() - before;
    }
    state.counters["heldMB"] = heldMb;
    state.counters["refused"] = read ? 0 : 1;
}

void readDevZero(benchmark::State& state)
{
    readStateFileFrom(state, "/dev/zero");
}

void readFifoWithoutWriter(benchmark::State& state)
{
    const auto path = juce::File::createTempFile(".fifo").getFullPathName().toStdString();
    ::mkfifo(path.c_str(), 0600);
    readStateFileFrom(state, path.c_str());
    ::unlink(path.c_str());
}
} // namespace

BENCHMARK(loadGuiState)->Arg(64 << 10)->Arg(1 << 20)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond);
// Up to 10 MB: beyond that the old way takes gigabytes.
BENCHMARK(parseEveryValue)->Arg(64 << 10)->Arg(1 << 20)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(readDevZero)->Unit(benchmark::kMicrosecond);
BENCHMARK(readFifoWithoutWriter)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
