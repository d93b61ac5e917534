// Damaged projects restored into the LV2 build through its state interface: a real saved state
// with single bytes changed, cut short and with bytes appended. The wrapper stores the state as
// one text property: the block's byte count, a dot, then the bytes at six bits a character.

#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;

enum class Outcome
{
    loads,    // everything saved comes back
    fails,    // the defaults
    eitherWay // a changed character of the bytes may still decode to a readable state
};

std::vector<char> textValue(const std::string& text)
{
    std::vector<char> value(text.begin(), text.end());
    value.push_back('\0');
    return value;
}

class Lv2DamagedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<Lv2Host>(VARNOK_LV2_PATH, VARNOK_LV2_URI, 48000.0, blockSize);
        ASSERT_EQ(host->error(), "");
        fresh = host->saveState();
        ASSERT_FALSE(fresh.empty());
        const std::string parameter = std::string(VARNOK_LV2_URI) + ":";
        host->setParameter(parameter + "retuneSpeed", 35.0f);
        host->setParameter(parameter + "pitchShift", 120.0f);
        host->setParameter(parameter + "formantCorrection", 40.0f);
        host->render(std::vector<float>(blockSize, 0.0f));
        saved = host->saveState();
        ASSERT_NE(saved, fresh) << "the parameters did not reach the plug-in";
        ASSERT_EQ(saved.back(), '\0');
        textLength = saved.size() - 1;
        dot = std::string(saved.begin(), saved.end()).find('.');
        ASSERT_NE(dot, std::string::npos);
    }

    void check(const std::vector<char>& value, Outcome expected, const std::string& what)
    {
        host->restoreState(value);
        const auto now = host->saveState();
        ASSERT_FALSE(now.empty()) << what;
        if (expected == Outcome::loads)
        {
            EXPECT_TRUE(now == saved) << what;
        }
        else if (expected == Outcome::fails)
        {
            EXPECT_TRUE(now == fresh) << what << ": the options are back at their defaults";
        }
    }

    std::unique_ptr<Lv2Host> host;
    std::vector<char> fresh, saved;
    std::size_t textLength = 0, dot = 0;
};
} // namespace

TEST_F(Lv2DamagedState, CutTextFailsAndAppendedCharactersAreIgnored)
{
    for (std::size_t length = 0; length < textLength; length += 3)
        check(std::vector<char>(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length)), Outcome::fails,
              "cut to " + std::to_string(length));
    check(std::vector<char>(saved.begin(), saved.end() - 1), Outcome::loads, "without its terminator");

    const std::string text(saved.begin(), saved.end() - 1);
    for (const std::string& extra : std::vector<std::string>{"A", "QUJD", "..", std::string(200, 'z')})
        check(textValue(text + extra), Outcome::loads, "\"" + extra.substr(0, 8) + "\" appended");
}

// The count in front of the dot sizes the block: the reported fault is a count that the
// characters after it cannot hold, negative or huge.
TEST_F(Lv2DamagedState, ACountTheTextCannotHoldFailsTheLoad)
{
    const std::string body(saved.begin() + static_cast<std::ptrdiff_t>(dot), saved.end() - 1);
    const std::string count(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(dot));
    for (const std::string& damaged :
         std::vector<std::string>{"-" + count.substr(1), "9999999999", "99999999999999999999", "", " " + count,
                                  std::to_string(std::stoll(count) + 1)})
        check(textValue(damaged + body), Outcome::fails, "count \"" + damaged + "\"");
}

TEST_F(Lv2DamagedState, EveryChangedCharacterLoadsOrFallsBackToTheDefaults)
{
    // The count and its dot: any change fails. The terminator: a changed one is one more
    // character, ignored.
    for (std::size_t at = 0; at <= dot; ++at)
        for (const int delta : {1, 0x80, 0xff})
        {
            auto changed = saved;
            changed[at] = static_cast<char>(changed[at] + delta);
            check(changed, Outcome::fails, "character " + std::to_string(at) + " changed by " + std::to_string(delta));
        }
    for (const int delta : {1, 0x41, 0x80})
    {
        auto changed = saved;
        changed.back() = static_cast<char>(delta);
        check(changed, Outcome::loads, "terminator changed to " + std::to_string(delta));
    }

    std::mt19937 random(5);
    for (int round = 0; round < 400; ++round)
    {
        auto changed = saved;
        const auto at = dot + 1 + random() % (textLength - dot - 1);
        const auto delta = 1 + random() % 255;
        changed[at] = static_cast<char>(changed[at] + static_cast<char>(delta));
        check(changed, Outcome::eitherWay, "character " + std::to_string(at) + " changed by " + std::to_string(delta));
    }
    check(saved, Outcome::loads, "the saved state again");
}
