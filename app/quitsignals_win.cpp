// Windows sends a desktop program no termination signals to catch: only the
// toolkit's quit request is taken (quitsignals.cpp).
#include "app/quitsignals.h"

QList<int> QuitSignals::installHandlers(int *)
{
    return {};
}

int QuitSignals::readSignal(int)
{
    return 0;
}

void QuitSignals::markEnding() {}

void QuitSignals::removeHandlers(const QList<int> &, int) {}

QString QuitSignals::signalName(int number)
{
    return QString::number(number);
}
