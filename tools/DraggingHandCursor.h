#pragma once
// The closed hand the drag tool shows over a note's body. The framework's own dragging-hand
// cursor on X11 is decoded from a GIF by a decoder that reads outside its table, so the hand is
// drawn here instead: white with a dark outline, 20 x 20 px, its hot spot in the middle.

#include <juce_gui_basics/juce_gui_basics.h>

juce::MouseCursor makeDraggingHandCursor();
