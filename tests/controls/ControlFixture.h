#pragma once
// A note graph with voiced notes and unvoiced stretches for the property controls, the selection
// set as the tools set it, and waits for the asynchronous refreshes that follow.

#include "GraphDataFixture.h"
#include "MessageLoop.h"
#include "MultiSlider.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace controlstest
{

// A typed entry as the value box delivers it when its editor closes.
inline juce::Label* valueBoxOf(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

inline void typeInto(juce::Slider& slider, const juce::String& text)
{
    auto* box = valueBoxOf(slider);
    ASSERT_NE(box, nullptr);
    box->showEditor();
    auto* editor = box->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr) << "the value box opens for typing";
    editor->setText(text, false);
    box->hideEditor(false);
}

class ControlFixture : public ::testing::Test
{
protected:
    void SetUp() override { graph->stopTimer(); }

    // For each case of a table: no notes, no history.
    void freshGraph()
    {
        graph = std::make_shared<GraphData>(nullptr);
        graph->stopTimer();
    }

    // Ten frames from start; settings are the tuning's stored values (ms and percent).
    std::shared_ptr<GraphObject> addNote(int32_t start)
    {
        auto note = graphtest::makeNote(start, 10, 60.0f);
        graph->addObject(note);
        return note;
    }

    std::shared_ptr<GraphObject> addUnvoiced(int32_t start)
    {
        auto stretch = graphtest::makeUnvoiced(start, 10);
        graph->addObject(stretch);
        return stretch;
    }

    // Notes at 0, 100, 200 … with the property set to the given values.
    template <typename P, Extractor<P> extract>
    std::vector<std::shared_ptr<GraphObject>> addNotes(std::vector<float> values)
    {
        std::vector<std::shared_ptr<GraphObject>> notes;
        for (float value : values)
        {
            auto note = addNote(static_cast<int32_t>(notes.size()) * 100);
            extract(note)->setValue(value);
            notes.push_back(note);
        }
        return notes;
    }

    void select(std::initializer_list<std::shared_ptr<GraphObject>> members)
    {
        select(std::vector<std::shared_ptr<GraphObject>>(members));
    }

    void select(const std::vector<std::shared_ptr<GraphObject>>& members)
    {
        GraphObjectSelection selection(members.begin(), members.end());
        graph->setSelection(graph->objects.begin(), graph->objects.end(), selection);
    }

    template <typename P, Extractor<P> extract>
    static std::vector<float> valuesOf(const std::vector<std::shared_ptr<GraphObject>>& notes)
    {
        std::vector<float> values;
        for (const auto& note : notes)
            values.push_back(static_cast<float>(extract(note)->getValue()));
        return values;
    }

    std::size_t undoSteps() const { return graph->getUndoStack().size(); }
    std::size_t redoSteps() const { return graph->getRedoStack().size(); }

    // Until the slider's box shows the text; the failure names what it showed instead.
    template <typename S>::testing::AssertionResult showsText(S& slider, const juce::String& expected)
    {
        if (testkit::runMessageLoopUntil([&] { return slider.getValueBoxText(*valueBoxOf(slider)) == expected; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "awaited the value box to show \"" << expected << "\", it shows \""
                                             << slider.getValueBoxText(*valueBoxOf(slider)) << "\"";
    }

    std::shared_ptr<GraphData> graph = std::make_shared<GraphData>(nullptr);
};

} // namespace controlstest
