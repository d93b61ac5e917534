// Loads the built VST3 module as a host does when a project opens, opens the plug-in's editor on
// each page in a host window, closes it and unloads the module; three times. Whatever the plug-in
// prints (in debug builds the framework's leak detector, when the module goes) reaches standard
// error. Exit status 0 when every step worked.
//
// plugin_reload_cycles BUNDLE.vst3

#include "HostRunLoop.h"
#include "Vst3Effect.h"
#include "Vst3Module.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr int cycles = 3;
constexpr int pages = 3;

void appendInt32(std::vector<char>& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff));
}

// The saved state with its first chunk replaced by an editor state that selects the page.
std::vector<char> onPage(const std::vector<char>& state, int page)
{
    if (state.size() < 4)
        return state;
    std::uint32_t firstLength = 0;
    for (int i = 0; i < 4; ++i)
        firstLength |= static_cast<std::uint32_t>(static_cast<unsigned char>(state[static_cast<std::size_t>(i)]))
                       << (8 * i);
    std::vector<char> body;
    appendInt32(body, 1);
    const char key[] = "mainTabIndex";
    body.insert(body.end(), key, key + sizeof(key)); // with its zero byte
    body.insert(body.end(), {1, 5, 1});
    appendInt32(body, page);

    std::vector<char> record;
    appendInt32(record, 0); // version
    appendInt32(record, static_cast<std::int32_t>(body.size()));
    record.insert(record.end(), body.begin(), body.end());

    std::vector<char> result;
    appendInt32(result, static_cast<std::int32_t>(record.size()));
    result.insert(result.end(), record.begin(), record.end());
    result.insert(result.end(), state.begin() + 4 + static_cast<std::ptrdiff_t>(firstLength), state.end());
    return result;
}

bool openEditorOnEachPage(vst3_host::Vst3Effect& effect, const vst3_host::HostWindow& window)
{
    if (! effect.connectController())
        return false;
    const auto fresh = effect.state();
    vst3_host::HostRunLoop loop;
    for (int page = 0; page < pages; ++page)
    {
        effect.loadState(onPage(fresh, page));
        auto view = effect.createEditorView();
        if (view == nullptr)
            return false;
        view->setFrame(&loop);
        if (view->attached(reinterpret_cast<void*>(window.id()), kPlatformTypeX11EmbedWindowID) != kResultTrue)
        {
            std::fprintf(stderr, "the editor did not attach on page %d\n", page);
            return false;
        }
        loop.run(std::chrono::milliseconds(700));
        view->removed();
        view->setFrame(nullptr);
        view.reset();
        loop.run(std::chrono::milliseconds(100));
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: plugin_reload_cycles BUNDLE.vst3\n");
        return 2;
    }
    const vst3_host::HostWindow window;
    if (! window.isOpen())
    {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        Vst3Module module(argv[1]);
        if (! module.error().empty())
        {
            std::fprintf(stderr, "%s\n", module.error().c_str());
            return 1;
        }
        vst3_host::Vst3Effect effect(*module.factory(), Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo);
        if (! effect.error().empty() || ! openEditorOnEachPage(effect, window))
        {
            std::fprintf(stderr, "cycle %d: %s\n", cycle, effect.error().c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "%d load, edit and unload cycles done\n", cycles);
    return 0;
}
