#include "outputs/outputfactory.h"

#include "outputs/adalightoutput.h"
#include "outputs/ddpoutput.h"
#include "outputs/e131output.h"
#include "outputs/serialoutput.h"
#include "outputs/udpoutput.h"
#include "outputs/wledoutput.h"
#include "settings/choices.h"

namespace OutputFactory {

std::unique_ptr<LightOutput> create(int output)
{
    switch (output) {
    case Choices::OutputAdalight:
        return std::make_unique<AdalightOutput>();
    case Choices::OutputWled:
        return std::make_unique<WledOutput>();
    case Choices::OutputDdp:
        return std::make_unique<DdpOutput>();
    case Choices::OutputE131:
        return std::make_unique<E131Output>();
    case Choices::OutputSerial:
    default:
        return std::make_unique<SerialOutput>();
    }
}

bool usesSerialPort(int output)
{
    // Tested by exclusion so that an unknown position counts as serial, matching the default in
    // create(); a new network output must be added in both places.
    return output != Choices::OutputWled && output != Choices::OutputDdp && output != Choices::OutputE131;
}

int maxFramesPerSecond(int output)
{
    return usesSerialPort(output) ? 0 : UdpOutput::MaxFramesPerSecond;
}

} // namespace OutputFactory
