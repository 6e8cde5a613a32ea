// The broker's password: kept in the desktop's secret store (the Secret
// Service of GNOME Keyring or KWallet, through QtKeychain), or, where no
// secret store answers, read from a file of the user's that nobody else may
// read. It never goes into the settings file, a debug line or a tooltip.
#ifndef LUMIVEX_MQTTSECRET_H
#define LUMIVEX_MQTTSECRET_H

#include <QObject>
#include <QString>

#include <functional>

namespace MqttSecret {

enum class Source {
    None,   // no password: none kept and no file named
    Store,  // the secret store
    File,   // the password file
};

struct Password
{
    Source source = Source::None;
    QString password;
    // Why the file named was refused or could not be read; empty otherwise.
    QString problem;
};

// The service and the key the password is kept under in the secret store.
QString service();
QString key(const QString &user, const QString &host);

// The password in `path`: its first line. Refused, with the reason in
// `problem`, when the file's group or others may read or write it, or when it
// cannot be read.
Password readFile(const QString &path);

// Asks the secret store, then the file; `done` is called once, on the GUI
// thread, also when the store does not answer within `timeoutMs`.
void read(const QString &user, const QString &host, const QString &passwordFile,
          QObject *context, std::function<void(const Password &)> done, int timeoutMs = 5000);

// Keeps `password` in the secret store; `done` gets an empty text on
// success, the store's error otherwise.
void write(const QString &user, const QString &host, const QString &password,
           QObject *context, std::function<void(const QString &error)> done);

// What the Advanced tab's box says of the password in use.
QString sourceText(const Password &p, const QString &passwordFile);

} // namespace MqttSecret

#endif
