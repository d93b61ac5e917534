#pragma once
// What a render's output period and first grain half are known to lie within, worked out from the
// last exact period without the logarithms and exponentials of the render itself: enough for a
// synthesiser to tell that no grain is due yet.

namespace varnok_audio
{

struct TunerRenderBounds
{
    // The output period the render would use, at least and at most.
    double periodLow = 0.0;
    double periodHigh = 0.0;
    // The period is a whole number for sure (both ends then hold it), or for sure not one.
    bool wholePeriod = false;
    // The rounded length of the pair's first half, at most.
    double firstHalfHigh = 0.0;
};

} // namespace varnok_audio
