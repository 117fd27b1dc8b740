#pragma once

#include <ostream>

// A progress bar on the error stream, shown only once a render has taken more
// than about a second, so short renders stay quiet.
class ProgressBar
{
public:
    explicit ProgressBar(std::ostream& stream);
    ~ProgressBar();
    void update(double fraction);

private:
    std::ostream& stream;
    double startMs;
    double lastDrawnMs = 0.0;
    bool shown = false;
};
