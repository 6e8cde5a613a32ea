// The lights' state machine and the rate text, as tables.
#include "engine/runcontrol.h"

#include <QtTest>

using namespace RunControl;

// Lets the test tables carry Lights as a column type for addColumn and QFETCH; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(RunControl::Lights)

namespace {
Lights lights(bool on, int icon, bool onEnabled, bool offEnabled)
{
    Lights s;
    s.lightsOn = on;
    s.trayIcon = icon;
    s.onActionEnabled = onEnabled;
    s.offActionEnabled = offEnabled;
    return s;
}
// In all four states exactly one action is enabled, the one that would change lightsOn. The error
// icon is independent of that, so it occurs with the lights on and off.
const Lights Off = lights(false, TrayOff, true, false);
const Lights On = lights(true, TrayOn, false, true);
const Lights OffError = lights(false, TrayError, true, false);
const Lights OnError = lights(true, TrayError, false, true);
} // namespace

class TestRunControl : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data()
    {
        QTest::addColumn<Lights>("from");
        QTest::addColumn<QString>("event");
        QTest::addColumn<Lights>("to");

        QTest::newRow("off, switched on") << Off << "on" << On;
        QTest::newRow("after an error, switched on") << OffError << "on" << On;
        QTest::newRow("on, switched off") << On << "off" << Off;
        QTest::newRow("on with failed open, switched off") << OnError << "off" << Off;
        // A failed open changes the icon alone: the lights still count as on, and switching off
        // stays possible.
        QTest::newRow("switched on, open fails") << On << "openFailed" << OnError;
        QTest::newRow("on, frame finds port closed") << On << "portLost" << OffError;
        // The second half of a failed start: openFailed left the lights on, and the first frame
        // that finds the port closed turns them off and keeps the error icon.
        QTest::newRow("failed open, first frame") << OnError << "portLost" << OffError;
        QTest::newRow("off, frame finds port closed: icon kept") << Off << "portLost" << Off;
        QTest::newRow("off with error, frame finds port closed") << OffError << "portLost" << OffError;
    }

    void transitions()
    {
        QFETCH(Lights, from);
        QFETCH(QString, event);
        QFETCH(Lights, to);

        // Any event name other than the first three runs portLost, so a misspelt one in the table
        // would test the wrong transition.
        Lights got;
        if (event == "on")
            got = switchedOn(from);
        else if (event == "off")
            got = switchedOff(from);
        else if (event == "openFailed")
            got = openFailed(from);
        else
            got = portLost(from);
        // Compared field by field, so that a failure names the field that differs.
        QCOMPARE(got.lightsOn, to.lightsOn);
        QCOMPARE(got.trayIcon, to.trayIcon);
        QCOMPARE(got.onActionEnabled, to.onActionEnabled);
        QCOMPARE(got.offActionEnabled, to.offActionEnabled);
    }

    // The expected step travels as an int, so its enum needs no metatype declaration as Lights
    // does.
    void afterRun_data()
    {
        QTest::addColumn<bool>("lightsOn");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");

        // The run after switching off still sends its frame; its end closes the port.
        QTest::newRow("off, any mode closes") << false << 1 << int(AfterRun::ClosePort);
        // Lights off outweighs the mode: -1 closes the port here but ends the chain when the
        // lights are on.
        QTest::newRow("off, no mode closes") << false << -1 << int(AfterRun::ClosePort);
        QTest::newRow("on, screen mode") << true << 0 << int(AfterRun::Schedule);
        QTest::newRow("on, backlight") << true << 1 << int(AfterRun::Schedule);
        QTest::newRow("on, mood lamp") << true << 2 << int(AfterRun::Schedule);
        QTest::newRow("on, no current mode ends the chain") << true << -1 << int(AfterRun::EndChain);
        // The modes are 0 to 2, so 3 is the first index past the end.
        QTest::newRow("on, mode out of range ends the chain") << true << 3 << int(AfterRun::EndChain);
    }

    void afterRun()
    {
        QFETCH(bool, lightsOn);
        QFETCH(int, mode);
        QFETCH(int, expected);
        // The RunControl:: prefix is needed despite the using directive, because inside the class
        // the plain name finds this test method first. The same holds for nextMode and rateText
        // below.
        QCOMPARE(int(RunControl::afterRun(lightsOn, mode)), expected);
    }

    void nextMode_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("next");
        QTest::newRow("screen to backlight") << 0 << 1;
        QTest::newRow("backlight to mood lamp") << 1 << 2;
        QTest::newRow("mood lamp wraps to screen") << 2 << 0;
        QTest::newRow("no current item gives screen") << -1 << 0;
    }

    void nextMode()
    {
        QFETCH(int, index);
        QFETCH(int, next);
        QCOMPARE(RunControl::nextMode(index, 3), next);
    }

    void rateText_data()
    {
        QTest::addColumn<double>("elapsedMs");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("text");
        // The period is run time plus delay: 1000 / (2 + 40) = 23.8095 runs a second, to four
        // decimals.
        QTest::newRow("2 ms run, delay 40") << 2.0 << 40 << "23.8095";
        QTest::newRow("no run time, delay 40") << 0.0 << 40 << "25.0000";
        QTest::newRow("slow run") << 999.0 << 1 << "1.0000";
        QTest::newRow("longest delay") << 0.0 << 2000 << "0.5000";
        // Both parts are 0, so there is no period to divide by; the text must still be a plain
        // number.
        QTest::newRow("zero period gives zero") << 0.0 << 0 << "0.0000";
    }

    void rateText()
    {
        QFETCH(double, elapsedMs);
        QFETCH(int, delayMs);
        QFETCH(QString, text);
        QCOMPARE(RunControl::rateText(elapsedMs, delayMs), text);
    }
};

QTEST_APPLESS_MAIN(TestRunControl)
#include "tst_runcontrol.moc"
