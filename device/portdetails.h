// What the port lister knows about one port: the details that the port dump
// prints. Texts are empty where the system gives nothing.
#ifndef LUMIVEX_PORTDETAILS_H
#define LUMIVEX_PORTDETAILS_H

#include <QString>
#include <QStringList>

struct PortDetails
{
    QString name;
    QString description;
    QString driver;
    QString friendlyName;
    QStringList hardwareID;
    QString locationInfo;
    QString manufacturer;
    QString productID;
    QString service;
    QString shortName;
    QString subSystem;
    QString systemPath;
    QString vendorID;
    QString revision;
    QString bus;
    bool exists = false;
    bool busy = false;
};

#endif
