#pragma once

// A driver's parameters from impedance measurements and a sealed test box, one
// function per step of the parameter calculator. Each throws the error code of
// the arithmetic that fails: division by zero 11, the square root of a negative
// number 5, a result too large 6.

namespace sv {

// r0: the impedance at Fs over the voice coil's DC resistance.
double impedanceRatio(double impedanceAtFs, double voiceCoilResistance);

// The impedance at the two band edges, the geometric mean of Re and the
// impedance at Fs.
double bandEdgeImpedance(double voiceCoilResistance, double impedanceRatio);

// Qms from the frequencies below and above Fs at which the impedance has fallen
// to the band-edge impedance.
double mechanicalQ(double impedanceRatio, double fs, double lowerFrequency, double upperFrequency);
double electricalQ(double mechanicalQ, double impedanceRatio);
double totalQ(double electricalQ, double mechanicalQ);

// Vas in cubic feet from the resonance of the driver in a test box of
// testBoxVolume cubic feet.
double complianceVolume(double boxResonance, double fs, double testBoxVolume);

}  // namespace sv
