// The program's debug lines, collected while a test runs: install `collect`
// with qInstallMessageHandler() (keeping what it returns in previousHandler)
// and read `debugLines`. Other messages go on to the previous handler.
#ifndef LUMIVEX_DEBUGLINES_H
#define LUMIVEX_DEBUGLINES_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

inline QStringList debugLines;
inline QtMessageHandler previousHandler = nullptr;

inline void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        debugLines << message;
    else
        previousHandler(type, context, message);
}

#endif
