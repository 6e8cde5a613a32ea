// Lists the serial ports and tells when the set changes (first cut).
#ifndef LUMIVEX_SERIALDEVICEENUMERATOR_H
#define LUMIVEX_SERIALDEVICEENUMERATOR_H

#include <QObject>
#include <QStringList>

class SerialDeviceEnumerator : public QObject
{
    Q_OBJECT

public:
    explicit SerialDeviceEnumerator(QObject *parent = nullptr);

    void setEnabled(bool enable);
    void setDeviceName(const QString &name);
    QString name() const;

signals:
    void hasChanged(const QStringList &list);

private:
    QString selected;
};

#endif
