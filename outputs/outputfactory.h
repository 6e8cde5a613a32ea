// Makes the output the settings choose, once, when the lights switch on with
// another output than the one in hand or when another is applied while they
// are on; the per-frame path never asks which kind it talks to.
#ifndef LUMIVEX_OUTPUTFACTORY_H
#define LUMIVEX_OUTPUTFACTORY_H

#include "outputs/lightoutput.h"

#include <memory>

namespace OutputFactory {

// `output` is a position in Choices::outputs(): serial, adalight, wled, ddp,
// e131. Any other position gives the serial output.
std::unique_ptr<LightOutput> create(int output);

// Whether the output lives on the chosen serial port (so it can go away and
// come back with it).
bool usesSerialPort(int output);

// The most frames a second the output sends, for the window's note; 0 for
// as many as the refresh asks.
int maxFramesPerSecond(int output);

} // namespace OutputFactory

#endif
