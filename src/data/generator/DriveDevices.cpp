// Drive pedal devices: the buffer transistors' emitter follower and the
// silicon diodes of the clipper, the op-amp rails and the plate clamps.
#include "DeviceMath.h"
#include "TableSampling.h"

#include <cmath>

namespace
{
// Emitter follower. The junction obeys Ie = Is (exp(Vbe / nVt) - 1) with the
// emitter resistor to ground, so Ie = Ve / Re; the base resistance seen
// through the current gain lowers the follower's gain by (1 + baseLoss).
// Near the 9 V supply the transistor leaves its active region and the gain
// falls smoothly by up to saturationGainLoss over saturationKneeWidth.
constexpr double junctionScale = 3.224605960324804e-11;   // Is * Re, volts
constexpr double junctionThermalVoltage = 0.02530565972540789;
constexpr double baseLoss = 0.003019099474923385;
constexpr double saturationVoltage = 9.0;
constexpr double saturationGainLoss = 0.30716600771506547;
constexpr double saturationKneeWidth = 0.499893657176414;

double activeEmitterVoltage(double baseVoltage)
{
    // Ve - Re Is (exp((Vb - Vbe drop) / nVt) - 1) rises with Ve; its root
    // lies between -Re Is (junction fully reversed) and the base voltage.
    const auto mismatch = [baseVoltage](double ve) {
        return ve - junctionScale * std::expm1((baseVoltage - ve * (1.0 + baseLoss)) / junctionThermalVoltage);
    };
    return solveIncreasing(mismatch, -junctionScale, std::fmax(baseVoltage, 0.0) / (1.0 + baseLoss));
}

double emitterVoltage(double baseVoltage)
{
    const double ve = activeEmitterVoltage(baseVoltage);
    const double lostGain = softplus((ve - saturationVoltage) / saturationKneeWidth)
                          - softplus(-saturationVoltage / saturationKneeWidth);
    return ve - saturationGainLoss * saturationKneeWidth * lostGain;
}

// Silicon diode with bulk resistance and two junction currents,
// I = Isd (exp(Vj / nd Vt) - 1) + Isr (exp(Vj / 2 Vt) - 1), Vj = V - Rs I.
// Diffusion carries the current once the diode conducts in earnest.
// Recombination in the depletion region (ideality 2) is the gentler term: it
// adds the microamperes below the knee, where a 10 mV input at full drive
// Gain already makes the clipper conduct; a single exponential that fits the
// forward knee carries about 30 % too little current there.
// Fitted to 1.7e-4 A at 0.5 V, 0.0113 A at 0.7 V, 0.282 A at 1 V, 1.89 A at
// 2 V, 15.81 A at 10 V, an end slope of 1.75 S, and 1.5e-6 A at 0.27 V.
constexpr double thermalVoltage = 0.025852;   // kT/q at 300 K
constexpr double diffusionSaturationCurrent = 3.8837825109139416e-10;
constexpr double diffusionIdeality = 1.6099411711913023;
constexpr double recombinationSaturationCurrent = 6.747052849318172e-09;
constexpr double recombinationIdeality = 2.0;
constexpr double diodeSeriesResistance = 0.5710187628691786;

// The drive inlines this header constant, 1999 segments over a nominal
// -1 .. 10 V rounded to 181.727 per volt.
constexpr float diodeTableScale = 181.727f;

double diodeCurrent(double voltage)
{
    const auto mismatch = [voltage](double current) {
        const double junctionVoltage = voltage - diodeSeriesResistance * current;
        return current
             - diffusionSaturationCurrent * std::expm1(junctionVoltage / (diffusionIdeality * thermalVoltage))
             - recombinationSaturationCurrent * std::expm1(junctionVoltage / (recombinationIdeality * thermalVoltage));
    };
    const double reverseLimit = -(diffusionSaturationCurrent + recombinationSaturationCurrent);
    return solveIncreasing(mismatch, reverseLimit, std::fmax(voltage, 0.0) / diodeSeriesResistance);
}
} // namespace

GeneratedFile driveDeviceTables()
{
    return { "DriveDeviceTables.cpp", "DriveDevices.cpp",
             {
                 { "Emitter voltage of the drive's buffer transistors versus base voltage, -4 .. 10 V.",
                   "emitterFollowerBlock", false, "EmitterFollowerTable",
                   sampleSegmentBlock(emitterVoltage, -4.0, domainScale(-4.0, 10.0, 1999), 1999), segmentBlockHeaderSize },
                 { "Current of a silicon diode versus its voltage, -1 .. 10 V.",
                   "diodeBlock", false, "DiodeTable",
                   sampleSegmentBlock(diodeCurrent, -1.0, diodeTableScale, 1999), segmentBlockHeaderSize },
             } };
}
