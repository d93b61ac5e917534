#include "SidebarItem.h"

namespace
{
// A tooltip client like every other item, so the page takes it with an empty help key.
struct SidebarSpacer : juce::Component, juce::SettableTooltipClient
{
};
} // namespace

SidebarItem makeSidebarSpacer()
{
    return {std::make_unique<SidebarSpacer>(), {}};
}
