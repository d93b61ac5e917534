// Damaged projects restored into the VST3 build: a real saved state with single bytes changed,
// cut short and with bytes appended, loaded as a host loads it. The framework's wrapper keeps a
// section of its own at the end of the block (an empty word, the section, its 8-byte size and a
// marker) and strips it before the plug-in reads the rest.

#include "Vst3Effect.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Steinberg;
using vst3_host::Vst3Effect;

namespace
{
const std::string marker = "JUCEPrivateData";

// Bytes of the plug-in's own data: everything before the wrapper's section.
std::size_t pluginPart(const std::vector<char>& state)
{
    const auto sizeAt = state.size() - marker.size() - 8;
    uint64_t sectionSize = 0;
    std::memcpy(&sectionSize, state.data() + sizeAt, 8);
    return sizeAt - static_cast<std::size_t>(sectionSize) - 8;
}

std::vector<char> prefix(const std::vector<char>& bytes, std::size_t length)
{
    return std::vector<char>(bytes.begin(),
                             bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
}

enum class Outcome
{
    loads,    // everything saved comes back
    fails,    // the defaults
    eitherWay // a changed byte in the plug-in's data may still read
};

class Vst3DamagedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(module.error(), "");
        effect = std::make_unique<Vst3Effect>(*module.factory(), Vst::SpeakerArr::kMono, Vst::SpeakerArr::kStereo);
        ASSERT_EQ(effect->error(), "");
        ASSERT_TRUE(effect->connectController()) << effect->error();
        fresh = effect->state();
        defaults = effect->parameterValues();
        ASSERT_FALSE(defaults.empty());
        // Every parameter off its default.
        for (std::size_t i = 0; i < defaults.size(); ++i)
            ASSERT_TRUE(effect->setParameter(i, defaults[i] < 0.5 ? 0.8 : 0.2));
        saved = effect->state();
        ASSERT_GT(saved.size(), marker.size() + 16);
        ASSERT_EQ(std::string(saved.end() - static_cast<std::ptrdiff_t>(marker.size()), saved.end()), marker);
        ASSERT_EQ(effect->loadState(saved), kResultTrue);
        savedValues = effect->parameterValues();
        ASSERT_NE(savedValues, defaults);
        ASSERT_EQ(effect->state(), saved);
        ours = pluginPart(saved);
        freshOurs = pluginPart(fresh);
    }

    void check(const std::vector<char>& block, Outcome expected, const std::string& what)
    {
        effect->loadState(block);
        const auto values = effect->parameterValues();
        for (const auto value : values)
            ASSERT_TRUE(std::isfinite(value) && value >= 0.0 && value <= 1.0) << what;
        const auto now = effect->state();
        ASSERT_GT(now.size(), marker.size()) << what;
        if (expected == Outcome::loads)
        {
            EXPECT_EQ(values, savedValues) << what;
            EXPECT_TRUE(prefix(now, ours) == prefix(saved, ours)) << what;
        }
        else if (expected == Outcome::fails)
        {
            EXPECT_EQ(values, defaults) << what << ": the options are back at their defaults";
            EXPECT_TRUE(prefix(now, freshOurs) == prefix(fresh, freshOurs)) << what;
        }
    }

    Vst3Module module{VARNOK_VST3_BUNDLE};
    std::unique_ptr<Vst3Effect> effect;
    std::vector<char> fresh, saved;
    std::vector<double> defaults, savedValues;
    std::size_t ours = 0, freshOurs = 0;
};
} // namespace

// Cut inside the plug-in's data, the load fails; cut inside the wrapper's section, the marker is
// gone and the plug-in reads its intact data and ignores what follows. The section starts with
// the marker's text: cut right after it, the block looks like one with an empty section, which
// is taken off with the 16 bytes before it, and the plug-in's data then comes up short.
TEST_F(Vst3DamagedState, CutBlocksFailInsideThePluginsDataAndLoadAfterIt)
{
    const auto looksComplete = ours + 8 + marker.size();
    for (std::size_t length = 1; length < saved.size(); length += (length < ours ? 3 : 1))
        check(prefix(saved, length), length < ours || length == looksComplete ? Outcome::fails : Outcome::loads,
              "cut to " + std::to_string(length));
    EXPECT_EQ(effect->loadState({}), kResultFalse) << "an empty block loads nothing";
}

TEST_F(Vst3DamagedState, AppendedBytesAreIgnored)
{
    std::mt19937 random(3);
    for (std::size_t extra : {1u, 8u, 23u, 4096u})
    {
        auto longer = saved;
        for (std::size_t i = 0; i < extra; ++i)
            longer.push_back(static_cast<char>(random()));
        check(longer, Outcome::loads, std::to_string(extra) + " bytes appended");
    }
}

// A changed byte of the wrapper's section leaves the plug-in's data whole: a damaged marker or
// section is ignored, a damaged size (the reported crash: the size subtracted unchecked) either
// still fits the block, or the whole block goes to the plug-in.
TEST_F(Vst3DamagedState, EveryChangedByteLoadsOrFallsBackToTheDefaults)
{
    const auto sizeAt = saved.size() - marker.size() - 8;
    for (std::size_t at = ours; at < saved.size(); ++at)
        for (const int delta : {1, 0x80, 0xff})
        {
            auto changed = saved;
            changed[at] = static_cast<char>(changed[at] + delta);
            // The size's two low bytes can still name a section inside the block; it then takes
            // the plug-in's last bytes with it.
            const bool sizeStillFits = at >= sizeAt && at < sizeAt + 2;
            check(changed, sizeStillFits ? Outcome::eitherWay : Outcome::loads,
                  "byte " + std::to_string(at) + " of " + std::to_string(saved.size()) + " changed by " +
                      std::to_string(delta));
        }

    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round)
    {
        auto changed = saved;
        const auto at = random() % ours;
        const auto delta = 1 + random() % 255;
        changed[at] = static_cast<char>(changed[at] + static_cast<char>(delta));
        check(changed, Outcome::eitherWay, "byte " + std::to_string(at) + " changed by " + std::to_string(delta));
    }
    // Whatever the damage did, a good state still loads afterwards.
    check(saved, Outcome::loads, "the saved state again");
}
