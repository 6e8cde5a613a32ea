// What the bus interface refuses when a property is set: a value that came
// with another D-Bus type than the property's, or one outside its range.
// The values are built as the toolkit hands them over from a message: plain
// values for the basic types, a marshalled argument for containers.
#include "app/busexport.h"
#include "app/lightscontrol.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QtTest>

class TestBusValues : public QObject
{
    Q_OBJECT

private slots:
    void refusal_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("why");  // empty: taken
        QTest::newRow("smoothing in range") << "Smoothing" << QVariant(700) << QString();
        QTest::newRow("smoothing lowest") << "Smoothing" << QVariant(0) << QString();
        QTest::newRow("smoothing highest") << "Smoothing" << QVariant(2000) << QString();
        QTest::newRow("smoothing above") << "Smoothing" << QVariant(2001)
                                         << "Smoothing takes 0 to 2000 ms, not 2001";
        QTest::newRow("smoothing below") << "Smoothing" << QVariant(-5) << "Smoothing takes 0 to 2000 ms, not -5";
        QTest::newRow("smoothing as a string") << "Smoothing" << QVariant(QStringLiteral("700"))
                                               << "Smoothing takes an int32 (i), not a string (s)";
        QTest::newRow("smoothing as an int64") << "Smoothing" << QVariant(qlonglong(700))
                                               << "Smoothing takes an int32 (i), not an int64 (x)";
        QTest::newRow("smoothing as a uint32") << "Smoothing" << QVariant(700u)
                                               << "Smoothing takes an int32 (i), not a uint32 (u)";
        QTest::newRow("smoothing as a double") << "Smoothing" << QVariant(700.0)
                                               << "Smoothing takes an int32 (i), not a double (d)";
        QTest::newRow("black bars on") << "BlackBars" << QVariant(true) << QString();
        QTest::newRow("black bars as a string") << "BlackBars" << QVariant(QStringLiteral("true"))
                                                << "BlackBars takes a boolean (b), not a string (s)";
        QTest::newRow("black bars as a number") << "BlackBars" << QVariant(1)
                                                << "BlackBars takes a boolean (b), not an int32 (i)";
        QTest::newRow("black bars as a byte") << "BlackBars" << QVariant::fromValue(uchar(1))
                                              << "BlackBars takes a boolean (b), not a byte (y)";
        QTest::newRow("black bars as a variant")
            << "BlackBars" << QVariant::fromValue(QDBusVariant(true))
            << "BlackBars takes a boolean (b), not a variant (v)";
        QDBusArgument list;
        list << QStringList{QStringLiteral("on")};
        QTest::newRow("black bars as a list")
            << "BlackBars" << QVariant::fromValue(list) << "BlackBars takes a boolean (b), not a value of type as";
    }

    void refusal()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QString, why);
        QCOMPARE(LightsControl::refusal(property, value), why);
    }
};

QTEST_GUILESS_MAIN(TestBusValues)
#include "tst_busvalues.moc"
