// Built-in ThreadSanitizer suppressions for the processor's test program. The framework keeps
// the reported latency in a plain int, which a state load on the host's thread and the block
// processing's mode refresh both set, each to the latency of the chain the live switch selects
// (the refresh after a load sets the same value again). Every other report is kept.

extern "C" const char* __tsan_default_suppressions()
{
    return "race:juce::AudioProcessor::setLatencySamples\n";
}
