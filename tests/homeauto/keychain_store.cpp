// Keeps a password in the desktop's secret store under the key the program
// reads it from, as its Advanced tab does at Apply; for the tests, which run
// a secret store of their own on a private session bus.
//
//   lumivex-keychain-store USER HOST PASSWORD
#include "homeauto/mqttsecret.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: lumivex-keychain-store USER HOST PASSWORD\n");
        return 2;
    }
    int status = 1;
    MqttSecret::write(args.at(1), args.at(2), args.at(3), &app, [&status](const QString &error) {
        if (!error.isEmpty())
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        status = error.isEmpty() ? 0 : 1;
        QCoreApplication::quit();
    });
    QTimer::singleShot(20000, &app, [] {
        std::fprintf(stderr, "the secret store did not answer\n");
        QCoreApplication::quit();
    });
    app.exec();
    return status;
}
