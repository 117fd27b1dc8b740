#include "models/TubeCharacteristics.h"

#include "models/DeviceTables.h"

namespace
{
const OutputTubeDefinition el34 = { 450.0, 0.036, -0.021150158550417984, &El34PushCurrentTable, &El34PullCurrentTable };
const OutputTubeDefinition tube6L6 = { 450.0, 0.045, -0.028806324541519514, &Tube6L6PushCurrentTable, &Tube6L6PullCurrentTable };

// Newton from the steepest segment: it lies on the tube's flank, where the
// bias point is, so the solve converges in a few steps.
double biasOffset(const SegmentTable& table, double biasTarget)
{
    return solveTableInput(table, biasTarget, steepestSegmentStart(table).x, 1e-6);
}
} // namespace

const OutputTubeDefinition& outputTubeDefinition(int tubeCode)
{
    return tubeCode == tubeCodeEl34 ? el34 : tube6L6;
}

void resetTubeCharacteristics(TubeCharacteristics& tube, int tubeCode)
{
    const OutputTubeDefinition& definition = outputTubeDefinition(tubeCode);
    tube.supplyVoltage = definition.supplyVoltage;
    tube.kneeFactor = definition.kneeFactor;
    tube.pushTable = definition.pushTable;
    tube.pullTable = definition.pullTable;
    tube.kneeTable = &KneeTable;
    tube.pushOffset = biasOffset(*definition.pushTable, definition.biasTarget);
    tube.pullOffset = biasOffset(*definition.pullTable, definition.biasTarget);
}
