// Built-in sanitizer suppressions for display test programs that draw with OpenGL, for code that
// is not ours; reports from our own code are kept.
// - Mesa's software renderer is not instrumented, so ThreadSanitizer cannot see how its worker
//   threads hand data to each other and reports races inside it.
// - The framework's X11 OpenGL context never frees the visual it looks up for its window.
// - The system's libzmq (the timeline's tests talk to the stand-in ReWire device) is not
//   instrumented either.

extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n"
           "called_from_lib:libzmq.so\n"
           "race:libzmq.so\n";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:juce::OpenGLContext::CachedImage::CachedImage\n";
}
