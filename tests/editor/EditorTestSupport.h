#pragma once

#include "core/plugin/ProcessorTestSupport.h"
#include "editor/FerrodynAudioProcessorEditor.h"

#include <memory>

namespace juce
{
// The framework's own message pump (Linux); the test program cannot use the
// modal dispatch loop, which the shared code is compiled without.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

// Delivers what other threads have posted to the message thread.
inline void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// A processor with its window, the window destroyed first as a host does.
struct EditorFixture
{
    FerrodynAudioProcessor processor;
    std::unique_ptr<FerrodynAudioProcessorEditor> editor;

    // Shown as a host shows it, so that hit-testing sees the window.
    void open()
    {
        editor = std::make_unique<FerrodynAudioProcessorEditor>(processor, processor.parameters);
        editor->setVisible(true);
    }
    ~EditorFixture() { editor.reset(); }
};

// A mouse event as the framework delivers it to `component`.
inline juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position,
                                   juce::ModifierKeys buttons, juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1, dragged);
}

inline void click(juce::Component& component, juce::ModifierKeys::Flags button)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(mouseEvent(component, centre, juce::ModifierKeys(button), centre, false));
    component.mouseUp(mouseEvent(component, centre, juce::ModifierKeys(button), centre, false));
}
