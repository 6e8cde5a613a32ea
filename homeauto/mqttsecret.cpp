#include "homeauto/mqttsecret.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace MqttSecret {

QString service()
{
    return QStringLiteral("Lumivex");
}

QString key(const QString &user, const QString &host)
{
    return QStringLiteral("mqtt://%1@%2").arg(user, host);
}

Password readFile(const QString &path)
{
    Password p;
    p.source = Source::File;
    const QFileInfo info(path);
    if (!info.exists()) {
        p.problem = QCoreApplication::translate("Window", "the password file %1 does not exist").arg(path);
        return p;
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (info.permissions() & others) {
        p.problem = QCoreApplication::translate("Window", "the password file %1 may be read by others (chmod 600 it)").arg(path);
        return p;
    }
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        p.problem = QCoreApplication::translate("Window", "the password file %1 cannot be read").arg(path);
        return p;
    }
    // A password is short: the first line of at most 4 KiB.
    QByteArray line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    p.password = QString::fromUtf8(line);
    return p;
}

void read(const QString &user, const QString &host, const QString &passwordFile, QObject *context,
          std::function<void(const Password &)> done, int timeoutMs)
{
    auto finish = [passwordFile, done](const QString &stored, bool found) {
        if (found) {
            Password p;
            p.source = Source::Store;
            p.password = stored;
            done(p);
        } else if (!passwordFile.isEmpty()) {
            done(readFile(passwordFile));
        } else {
            done(Password());
        }
    };
    auto answered = std::make_shared<bool>(false);
    auto *job = new QKeychain::ReadPasswordJob(service(), context);
    job->setAutoDelete(true);
    job->setKey(key(user, host));
    QObject::connect(job, &QKeychain::Job::finished, context, [answered, finish](QKeychain::Job *j) {
        if (*answered)
            return;
        *answered = true;
        auto *readJob = static_cast<QKeychain::ReadPasswordJob *>(j);
        finish(readJob->textData(), readJob->error() == QKeychain::NoError);
    });
    // A store that never answers is no store.
    QTimer::singleShot(timeoutMs, context, [answered, finish] {
        if (*answered)
            return;
        *answered = true;
        finish(QString(), false);
    });
    job->start();
}

void write(const QString &user, const QString &host, const QString &password, QObject *context,
           std::function<void(const QString &)> done)
{
    auto *job = new QKeychain::WritePasswordJob(service(), context);
    job->setAutoDelete(true);
    job->setKey(key(user, host));
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job *j) {
        done(j->error() == QKeychain::NoError ? QString()
                                              : (j->errorString().isEmpty() ? QCoreApplication::translate("Window", "no secret store answers") : j->errorString()));
    });
    job->start();
}

QString sourceText(const Password &p, const QString &passwordFile)
{
    switch (p.source) {
    case Source::Store:
        return QCoreApplication::translate("Window", "Password: from the secret store");
    case Source::File:
        return p.problem.isEmpty() ? QCoreApplication::translate("Window", "Password: from the file %1").arg(passwordFile)
                                   : QCoreApplication::translate("Window", "Password: refused: %1").arg(p.problem);
    case Source::None:
        break;
    }
    return QCoreApplication::translate("Window", "Password: none (none in the secret store, no password file)");
}

} // namespace MqttSecret
