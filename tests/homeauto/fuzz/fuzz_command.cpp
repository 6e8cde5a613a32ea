// libFuzzer over the decoders of the MQTT commands: whatever arrives, they
// return (no crash, no hang, no undefined behaviour), and what they let
// through is in range.
#include "homeauto/mqttcommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    const MqttCommand::Light c = MqttCommand::decodeLight(payload);
    if (c.brightness && (*c.brightness < 0 || *c.brightness > 255))
        std::abort();
    if (c.mode && (*c.mode < 0 || *c.mode > 2))
        std::abort();
    if (c.colour && (c.colour->r < 0 || c.colour->r > 255 || c.colour->g < 0 || c.colour->g > 255
                     || c.colour->b < 0 || c.colour->b > 255))
        std::abort();
    if (c.rejected && !c.isEmpty())
        std::abort();
    QString why;
    if (const auto ms = MqttCommand::decodeSmoothing(payload, &why); ms && (*ms < 0 || *ms > 2000))
        std::abort();
    MqttCommand::decodeSwitch(payload, &why);
    return 0;
}
