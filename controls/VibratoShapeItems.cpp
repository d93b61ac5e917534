/*
 * Pairs each vibrato shape code with a caption and an SVG outline in a fixed table, and turns an
 * outline into a drawable on request. The table holds pointers to the string literals here, which
 * live as long as the program, so its entries own nothing and nothing has to be freed.
 */
#include "VibratoShapeItems.h"

#include "Vibrato.h"

#include <cstring>

namespace
{
const char sineSvg[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17.67" height="10" viewBox="0 0 17.67 10">
<path d="M1.33,4.5C2.2,2.68,3.13,1,4.84,1,8.6,1,8.6,9,12.35,9c2,0,3-2.35,4-4.51" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="square" stroke-miterlimit="10"/>
</svg>)svg";

const char triangleSvg[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17.79" height="10.92" viewBox="0 0 17.79 10.92">
<polyline points="16.38 5.46 12.63 9.46 5.13 1.46 1.41 5.43" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="square" stroke-miterlimit="10"/>
</svg>)svg";

const char sawtoothSvg[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17.69" height="11.33" viewBox="0 0 17.69 11.33">
<polyline points="1.35 5.63 8.84 1.66 8.84 9.66 16.34 5.66" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="square" stroke-miterlimit="10"/>
</svg>)svg";

const char squareSvg[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="10" viewBox="0 0 17 10">
<polyline points="1 4.5 1 1 8.5 1 8.5 9 16 9 16 4.5" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="square" stroke-miterlimit="10"/>
</svg>)svg";
} // namespace

const std::array<VibratoShapeItem, 4>& vibratoShapeItems()
{
    // Built on the first call and shared by reference afterwards; C++ guarantees a single
    // initialisation even when threads race to it.
    static const std::array<VibratoShapeItem, 4> items{{
        {Vibrato::sine, "Sine", sineSvg},
        {Vibrato::triangle, "Triangle", triangleSvg},
        {Vibrato::sawtooth, "Sawtooth", sawtoothSvg},
        {Vibrato::square, "Square", squareSvg},
    }};
    return items;
}

// Parses the SVG anew at each call, so the caller owns the drawable it gets and can recolour it
// without touching another's. JUCE returns null for data it cannot read as an image.
std::unique_ptr<juce::Drawable> makeVibratoShapeIcon(const VibratoShapeItem& item)
{
    return juce::Drawable::createFromImageData(item.iconSvg, std::strlen(item.iconSvg));
}
