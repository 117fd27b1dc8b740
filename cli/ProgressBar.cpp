/*
 * Draws a 40-column bar, redrawn in place with a carriage return. It draws at most every 100 ms,
 * and only once a second has passed since construction.
 */
#include "ProgressBar.h"

#include <juce_core/juce_core.h>

#include <string>

ProgressBar::ProgressBar(std::ostream& s) : stream(s), startMs(juce::Time::getMillisecondCounterHiRes()) {}

ProgressBar::~ProgressBar()
{
    if (shown)
        stream << '\n' << std::flush;
}

void ProgressBar::update(double fraction)
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - startMs < 1000.0 || now - lastDrawnMs < 100.0)
        return;
    lastDrawnMs = now;
    shown = true;
    constexpr int width = 40;
    // Rounds to the nearest column: a fraction of 0.51 gives 20.9, so 20 columns are filled and 20
    // dotted.
    const int filled = static_cast<int>(fraction * width + 0.5);
    stream << "\r[" << std::string(static_cast<std::size_t>(filled), '#') << std::string(static_cast<std::size_t>(width - filled), '.')
           << "] " << static_cast<int>(fraction * 100.0 + 0.5) << "%" << std::flush;
}
