#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char* argv[])
{
    // The processor's parameter state expects the framework to be initialised.
    juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    return runRenderCommand(arguments, std::cout, std::cerr);
}
