// The lights' states as the bus and the tray tell them.
#include "engine/lightstates.h"
#include "settings/settings.h"

#include <QtTest>

using LightStates::Light;
using LightStates::State;

Q_DECLARE_METATYPE(LightStates::State)

class TestLightStates : public QObject
{
    Q_OBJECT

private slots:
    void words_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("word");
        QTest::newRow("off") << State::Off << "off";
        QTest::newRow("on") << State::On << "on";
        QTest::newRow("error") << State::Error << "error";
        QTest::newRow("disabled") << State::Disabled << "disabled";
    }

    void words()
    {
        QFETCH(State, state);
        QFETCH(QString, word);
        QCOMPARE(LightStates::stateText(state), word);
        State back = State::Off;
        QVERIFY(LightStates::parseState(word, back));
        QCOMPARE(back, state);
        QVERIFY(!LightStates::parseState(word.toUpper(), back));
        QVERIFY(!LightStates::parseState(word + QLatin1Char(' '), back));
    }

    void stateOf_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("lit");
        QTest::addColumn<State>("state");
        QTest::newRow("lit") << true << false << true << State::On;
        QTest::newRow("dark") << true << false << false << State::Off;
        QTest::newRow("failed") << true << true << false << State::Error;
        QTest::newRow("failed wins over lit") << true << true << true << State::Error;
        QTest::newRow("disabled wins over all") << false << true << true << State::Disabled;
        QTest::newRow("disabled") << false << false << false << State::Disabled;
    }

    void stateOf()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, failed);
        QFETCH(bool, lit);
        QFETCH(State, state);
        QCOMPARE(LightStates::stateOf(enabled, failed, lit), state);
    }

    // The tray's sum of the lights: "on" while any is lit, the error
    // picture while any has failed (a disabled one has not), and the
    // failed ones named with their reasons.
    void summary()
    {
        const Light desk{QStringLiteral("Desk"), State::On, QString()};
        const Light shelf{QStringLiteral("Shelf"), State::Error, QStringLiteral("Port ttyUSB1 does not exist.")};
        const Light lamp{QStringLiteral("Lamp"), State::Error, QStringLiteral("Screen DP-2 is not connected.")};
        const Light spare{QStringLiteral("Spare"), State::Disabled, QString()};
        const Light idle{QStringLiteral("Idle"), State::Off, QString()};

        QVERIFY(LightStates::anyOn({idle, desk}));
        QVERIFY(!LightStates::anyOn({idle, shelf, spare}));
        QVERIFY(LightStates::anyError({desk, shelf}));
        QVERIFY(!LightStates::anyError({desk, spare, idle}));
        QVERIFY(!LightStates::anyOn({}) && !LightStates::anyError({}));
        QCOMPARE(LightStates::failures({desk, shelf, spare, lamp}),
                 QStringLiteral("Shelf: Port ttyUSB1 does not exist.\nLamp: Screen DP-2 is not connected."));
        QCOMPARE(LightStates::failures({desk, spare}), QString());
    }

    // The list from the settings' lights and what is known of each: names
    // in the lights' order (a light without one by its number), the state
    // from its fate, the reason only for a light in error, and a disabled
    // light disabled whatever its fate says.
    void listOf()
    {
        Settings s;
        s.name = QStringLiteral("Desk");
        LightSettings shelf;
        shelf.number = 3;
        shelf.name = QStringLiteral("Shelf");
        LightSettings unnamed;
        unnamed.number = 2;
        LightSettings spare;
        spare.number = 5;
        spare.name = QStringLiteral("Spare");
        spare.enabled = false;
        for (const LightSettings &l : {shelf, unnamed, spare})
            QVERIFY(s.putLight(l));

        const QString gone = QStringLiteral("Screen DP-2 is not connected.");
        QVector<int> asked;
        const auto fate = [&](int number) {
            asked << number;
            LightStates::Fate f;
            f.lit = number == 1 || number == 2;
            f.failed = number == 3 || number == 5;
            f.reason = number == 2 ? QStringLiteral("stale") : gone;
            return f;
        };
        const QVector<Light> list = LightStates::listOf(s.allLights(), fate);
        QCOMPARE(asked, (QVector<int>{1, 2, 3, 5}));
        const QVector<Light> wanted{
            {QStringLiteral("Desk"), State::On, QString()},
            {QStringLiteral("Light 2"), State::On, QString()},
            {QStringLiteral("Shelf"), State::Error, gone},
            {QStringLiteral("Spare"), State::Disabled, QString()},
        };
        QCOMPARE(list, wanted);
        QCOMPARE(LightStates::failures(list), QStringLiteral("Shelf: ") + gone);

        // Nothing known yet: every enabled light is off.
        const QVector<Light> unknown = LightStates::listOf(s.allLights(), nullptr);
        QCOMPARE(unknown.size(), 4);
        QCOMPARE(unknown.at(0).state, State::Off);
        QCOMPARE(unknown.at(3).state, State::Disabled);
    }
};

QTEST_MAIN(TestLightStates)
#include "tst_lightstates.moc"
