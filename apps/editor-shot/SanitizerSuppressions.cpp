// Built-in leak-checker suppressions for sanitizer builds of editor-shot, for code that is not
// ours; reports from our own code are kept.
// - The framework's X11 OpenGL context never frees the visual it looks up for its window.
// - Mesa's software renderer keeps buffers of the Graphical page's drawables until it exits and
//   leaves them unreachable when the display closes.

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:juce::OpenGLContext::CachedImage::CachedImage\n"
           "leak:swrast_dri.so\n";
}
