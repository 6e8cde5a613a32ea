#include "outputs/outputfactory.h"

#include "outputs/serialoutput.h"
#include "settings/choices.h"

namespace OutputFactory {

std::unique_ptr<LightOutput> create(int output)
{
    switch (output) {
    default:
        return std::make_unique<SerialOutput>();
    }
}

bool usesSerialPort(int output)
{
    return output != Choices::OutputWled && output != Choices::OutputDdp && output != Choices::OutputE131;
}

} // namespace OutputFactory
