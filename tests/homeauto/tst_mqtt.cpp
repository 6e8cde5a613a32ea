// The MQTT client's pure parts: the commands' decoder, the state and the
// discovery payloads, the topics, the status texts, the back-off and the
// password file.
#include "homeauto/mqttcommand.h"
#include "homeauto/mqttpayloads.h"
#include "homeauto/mqttsecret.h"
#include "homeauto/mqttstatus.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using MqttCommand::Colour;
using MqttCommand::Light;

Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<Colour>)

class TestMqtt : public QObject
{
    Q_OBJECT

private slots:
    void decodeLight_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<std::optional<bool>>("on");
        QTest::addColumn<std::optional<int>>("brightness");
        QTest::addColumn<std::optional<int>>("mode");
        QTest::addColumn<std::optional<Colour>>("colour");
        QTest::addColumn<int>("ignored");  // notes
        QTest::addColumn<bool>("rejected");

        const std::optional<bool> noBool;
        const std::optional<int> none;
        const std::optional<Colour> noColour;
        QTest::newRow("on") << QByteArray(R"({"state":"ON"})") << std::optional<bool>(true) << none << none << noColour << 0 << false;
        QTest::newRow("off") << QByteArray(R"({"state":"OFF"})") << std::optional<bool>(false) << none << none << noColour << 0 << false;
        QTest::newRow("all fields") << QByteArray(R"({"state":"ON","brightness":77,"effect":"Mood lamp","color":{"r":1,"g":2,"b":3}})")
                                    << std::optional<bool>(true) << std::optional<int>(77) << std::optional<int>(2)
                                    << std::optional<Colour>(Colour{1, 2, 3}) << 0 << false;
        QTest::newRow("empty object") << QByteArray("{}") << noBool << none << none << noColour << 0 << false;
        QTest::newRow("brightness ends") << QByteArray(R"({"brightness":0})") << noBool << std::optional<int>(0) << none << noColour << 0 << false;
        QTest::newRow("brightness top, as float") << QByteArray(R"({"brightness":255.0})") << noBool << std::optional<int>(255) << none << noColour << 0 << false;
        QTest::newRow("brightness over") << QByteArray(R"({"brightness":256,"state":"ON"})") << std::optional<bool>(true) << none << none << noColour << 1 << false;
        QTest::newRow("brightness negative") << QByteArray(R"({"brightness":-1})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("brightness fraction") << QByteArray(R"({"brightness":12.5})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("brightness text") << QByteArray(R"({"brightness":"100"})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("brightness huge") << QByteArray(R"({"brightness":1e300})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("state lower case") << QByteArray(R"({"state":"on"})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("state boolean") << QByteArray(R"({"state":true})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("effects") << QByteArray(R"({"effect":"Screen"})") << noBool << none << std::optional<int>(0) << noColour << 0 << false;
        QTest::newRow("unknown effect") << QByteArray(R"({"effect":"Rainbow","brightness":9})") << noBool << std::optional<int>(9) << none << noColour << 1 << false;
        QTest::newRow("colour out of range") << QByteArray(R"({"color":{"r":300,"g":0,"b":0}})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("colour part missing") << QByteArray(R"({"color":{"r":3,"g":0}})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("colour with hue too") << QByteArray(R"({"color":{"r":3,"g":4,"b":5,"h":10}})") << noBool << none << none
                                             << std::optional<Colour>(Colour{3, 4, 5}) << 1 << false;
        QTest::newRow("colour not an object") << QByteArray(R"({"color":[1,2,3]})") << noBool << none << none << noColour << 1 << false;
        QTest::newRow("unknown fields, known apply") << QByteArray(R"({"transition":2,"flash":"short","state":"OFF"})")
                                                     << std::optional<bool>(false) << none << none << noColour << 2 << false;
        QTest::newRow("not JSON") << QByteArray("ON") << noBool << none << none << noColour << 1 << true;
        QTest::newRow("cut short") << QByteArray(R"({"state":"ON")") << noBool << none << none << noColour << 1 << true;
        QTest::newRow("array") << QByteArray(R"([{"state":"ON"}])") << noBool << none << none << noColour << 1 << true;
        QTest::newRow("empty") << QByteArray() << noBool << none << none << noColour << 1 << true;
        QTest::newRow("binary") << QByteArray("\xff\x00\xfe{", 4) << noBool << none << none << noColour << 1 << true;
        // The limit counts bytes: at it, blanks around a valid object still decode.
        QByteArray atLimit(R"({"state":"ON"})");
        atLimit += QByteArray(MqttCommand::MaxBytes - atLimit.size(), ' ');
        QTest::newRow("64 KiB") << atLimit << std::optional<bool>(true) << none << none << noColour << 0 << false;
        QTest::newRow("one byte over 64 KiB") << (atLimit + ' ') << noBool << none << none << noColour << 1 << true;
        QTest::newRow("1 MiB") << QByteArray(1 << 20, '{') << noBool << none << none << noColour << 1 << true;
    }

    void decodeLight()
    {
        QFETCH(QByteArray, payload);
        QFETCH(std::optional<bool>, on);
        QFETCH(std::optional<int>, brightness);
        QFETCH(std::optional<int>, mode);
        QFETCH(std::optional<Colour>, colour);
        QFETCH(int, ignored);
        QFETCH(bool, rejected);
        const Light c = MqttCommand::decodeLight(payload);
        QCOMPARE(c.on, on);
        QCOMPARE(c.brightness, brightness);
        QCOMPARE(c.mode, mode);
        QCOMPARE(c.colour, colour);
        QVERIFY2(c.ignored.size() == ignored, qPrintable(c.ignored.join(QStringLiteral(" | "))));
        QCOMPARE(c.rejected, rejected);
        // A note is one short piece of a debug line, whatever came in.
        for (const QString &note : c.ignored)
            QVERIFY2(note.size() < 160 && !note.contains(QLatin1Char('\n')), qPrintable(note));
    }

    void decodeLongFieldNameIsCutInTheNote()
    {
        const QByteArray name(5000, 'x');
        const Light c = MqttCommand::decodeLight("{\"" + name + "\":1}");
        QCOMPARE(c.ignored.size(), 1);
        QVERIFY(c.ignored.first().size() < 100);
    }

    void decodeValues_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<std::optional<int>>("smoothing");
        QTest::addColumn<std::optional<bool>>("blackBars");
        const std::optional<int> none;
        const std::optional<bool> noBool;
        QTest::newRow("0") << QByteArray("0") << std::optional<int>(0) << noBool;
        QTest::newRow("2000 float") << QByteArray("2000.0") << std::optional<int>(2000) << noBool;
        QTest::newRow("blanks") << QByteArray(" 700\n") << std::optional<int>(700) << noBool;
        QTest::newRow("2001") << QByteArray("2001") << none << noBool;
        QTest::newRow("negative") << QByteArray("-1") << none << noBool;
        QTest::newRow("fraction") << QByteArray("1.5") << none << noBool;
        QTest::newRow("nan") << QByteArray("nan") << none << noBool;
        QTest::newRow("inf") << QByteArray("inf") << none << noBool;
        QTest::newRow("ON") << QByteArray("ON") << none << std::optional<bool>(true);
        QTest::newRow("OFF") << QByteArray("OFF") << none << std::optional<bool>(false);
        QTest::newRow("on") << QByteArray("on") << none << noBool;
        QTest::newRow("empty") << QByteArray() << none << noBool;
        QTest::newRow("1 MiB") << QByteArray(1 << 20, '1') << none << noBool;
    }

    void decodeValues()
    {
        QFETCH(QByteArray, payload);
        QFETCH(std::optional<int>, smoothing);
        QFETCH(std::optional<bool>, blackBars);
        QString why;
        QCOMPARE(MqttCommand::decodeSmoothing(payload, &why), smoothing);
        QCOMPARE(why.isEmpty(), bool(smoothing));
        why.clear();
        QCOMPARE(MqttCommand::decodeSwitch(payload, &why), blackBars);
        QCOMPARE(why.isEmpty(), bool(blackBars));
        QVERIFY(why.size() < 160);
    }

    void state_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("effect");
        QTest::newRow("off, screen") << false << 0 << "OFF" << "Screen";
        QTest::newRow("on, backlight") << true << 1 << "ON" << "Backlight";
        QTest::newRow("on, mood lamp") << true << 2 << "ON" << "Mood lamp";
        QTest::newRow("no mode") << true << -1 << "ON" << "";
    }

    void state()
    {
        QFETCH(bool, on);
        QFETCH(int, mode);
        QFETCH(QString, state);
        QFETCH(QString, effect);
        MqttPayloads::LightState s;
        s.on = on;
        s.brightness = 201;
        s.r = 255;
        s.g = 0;
        s.b = 7;
        s.mode = mode;
        const QJsonObject o = QJsonDocument::fromJson(MqttPayloads::state(s)).object();
        QCOMPARE(o.value("state").toString(), state);
        QCOMPARE(o.value("brightness").toInt(-1), 201);
        QCOMPARE(o.value("color_mode").toString(), QStringLiteral("rgb"));
        const QJsonObject c = o.value("color").toObject();
        QCOMPARE(c.value("r").toInt(-1), 255);
        QCOMPARE(c.value("g").toInt(-1), 0);
        QCOMPARE(c.value("b").toInt(-1), 7);
        QCOMPARE(o.contains("effect"), !effect.isEmpty());
        QCOMPARE(o.value("effect").toString(), effect);
        // The state is a command too: read back, it gives what it says.
        const Light back = MqttCommand::decodeLight(MqttPayloads::state(s));
        QCOMPARE(back.ignored, QStringList{QStringLiteral("unknown field color_mode")});
        QCOMPARE(*back.on, on);
        QCOMPARE(*back.brightness, 201);
        QCOMPARE(*back.colour, (Colour{255, 0, 7}));
    }

    void topics_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("base");
        QTest::newRow("default") << "" << "desk" << "lumivex/desk";
        QTest::newRow("blank") << "  " << "desk" << "lumivex/desk";
        QTest::newRow("own") << "home/den/tv" << "desk" << "home/den/tv";
        QTest::newRow("slashes at the ends") << "/home/den/" << "desk" << "home/den";
        QTest::newRow("only slashes") << "///" << "desk" << "lumivex/desk";
        QTest::newRow("wildcards in the topic") << "home/+/tv#" << "desk" << "home/_/tv_";
        QTest::newRow("wildcards in the host name") << "" << "a+b#c/d e" << "lumivex/a_b_c_d_e";
        QTest::newRow("no host name") << "" << "" << "lumivex/localhost";
    }

    void topics()
    {
        QFETCH(QString, topic);
        QFETCH(QString, host);
        QFETCH(QString, base);
        const QString b = MqttPayloads::base(topic, host);
        QCOMPARE(b, base);
        QCOMPARE(MqttPayloads::stateTopic(b), base + "/state");
        QCOMPARE(MqttPayloads::commandTopic(b), base + "/set");
        QCOMPARE(MqttPayloads::availabilityTopic(b), base + "/availability");
        QCOMPARE(MqttPayloads::smoothingCommandTopic(b), base + "/smoothing/set");
        QCOMPARE(MqttPayloads::blackBarsTopic(b), base + "/blackbars");
    }

    // Field by field as Home Assistant's MQTT discovery reads them.
    void discovery()
    {
        const QStringList topics = MqttPayloads::discoveryTopics("lumivex_ab12");
        QCOMPARE(topics, (QStringList{"homeassistant/light/lumivex_ab12/config",
                                      "homeassistant/number/lumivex_ab12_smoothing/config",
                                      "homeassistant/switch/lumivex_ab12_blackbars/config"}));
        const QList<QByteArray> payloads = MqttPayloads::discovery("lumivex_ab12", "home/tv", "9.8.7");
        QCOMPARE(payloads.size(), 3);
        QList<QJsonObject> configs;
        for (const QByteArray &p : payloads) {
            QJsonParseError e;
            configs << QJsonDocument::fromJson(p, &e).object();
            QCOMPARE(e.error, QJsonParseError::NoError);
        }
        const QJsonObject light = configs.at(0);
        QCOMPARE(light.value("schema").toString(), QStringLiteral("json"));
        QCOMPARE(light.value("command_topic").toString(), QStringLiteral("home/tv/set"));
        QCOMPARE(light.value("state_topic").toString(), QStringLiteral("home/tv/state"));
        QCOMPARE(light.value("brightness").toBool(), true);
        QCOMPARE(light.value("brightness_scale").toInt(), 255);
        QCOMPARE(light.value("supported_color_modes").toArray(), QJsonArray{"rgb"});
        QCOMPARE(light.value("effect").toBool(), true);
        QCOMPARE(light.value("effect_list").toArray(), (QJsonArray{"Screen", "Backlight", "Mood lamp"}));
        QCOMPARE(light.value("unique_id").toString(), QStringLiteral("lumivex_ab12"));
        const QJsonObject number = configs.at(1);
        QCOMPARE(number.value("command_topic").toString(), QStringLiteral("home/tv/smoothing/set"));
        QCOMPARE(number.value("state_topic").toString(), QStringLiteral("home/tv/smoothing"));
        QCOMPARE(number.value("min").toInt(-1), 0);
        QCOMPARE(number.value("max").toInt(), 2000);
        QCOMPARE(number.value("unique_id").toString(), QStringLiteral("lumivex_ab12_smoothing"));
        const QJsonObject bars = configs.at(2);
        QCOMPARE(bars.value("command_topic").toString(), QStringLiteral("home/tv/blackbars/set"));
        QCOMPARE(bars.value("state_topic").toString(), QStringLiteral("home/tv/blackbars"));
        QCOMPARE(bars.value("payload_on").toString(), QStringLiteral("ON"));
        QCOMPARE(bars.value("payload_off").toString(), QStringLiteral("OFF"));
        QCOMPARE(bars.value("unique_id").toString(), QStringLiteral("lumivex_ab12_blackbars"));
        // One device, named, with its version; every part says where its availability is.
        for (const QJsonObject &c : configs) {
            QCOMPARE(c.value("availability_topic").toString(), QStringLiteral("home/tv/availability"));
            const QJsonObject device = c.value("device").toObject();
            QCOMPARE(device.value("identifiers").toArray(), QJsonArray{"lumivex_ab12"});
            QCOMPARE(device.value("name").toString(), QStringLiteral("Lumivex"));
            QCOMPARE(device.value("sw_version").toString(), QStringLiteral("9.8.7"));
            QVERIFY(!device.value("model").toString().isEmpty());
        }
        // The same announcement for the same id, so Home Assistant keeps one device.
        QCOMPARE(MqttPayloads::discovery("lumivex_ab12", "home/tv", "9.8.7"), payloads);
    }

    void statusText_data()
    {
        using S = MqttStatus::State;
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("text");
        QTest::newRow("off") << int(S::Off) << "" << "";
        QTest::newRow("connected") << int(S::Connected) << "" << "MQTT: connected to broker.lan:1883";
        QTest::newRow("connecting") << int(S::Connecting) << "" << "MQTT: connecting to broker.lan:1883";
        QTest::newRow("refused") << int(S::Refused) << "" << "MQTT: not connected to broker.lan:1883: connection refused";
        QTest::newRow("not authorised") << int(S::NotAuthorised) << "" << "MQTT: not connected to broker.lan:1883: not authorised";
        QTest::newRow("untrusted") << int(S::Untrusted) << "unable to get local issuer certificate"
                                   << "MQTT: not connected to broker.lan:1883: the certificate is not trusted (unable to get local issuer certificate)";
        QTest::newRow("not resolved") << int(S::NotResolved) << "" << "MQTT: not connected to broker.lan:1883: the name is not resolved";
        QTest::newRow("lost") << int(S::Lost) << "" << "MQTT: not connected to broker.lan:1883: the connection was lost";
        QTest::newRow("no answer") << int(S::NoAnswer) << "" << "MQTT: not connected to broker.lan:1883: the broker does not answer";
        QTest::newRow("password file") << int(S::PasswordFile) << "the password file /p may be read by others (chmod 600 it)"
                                       << "MQTT: not connected to broker.lan:1883: the password file /p may be read by others (chmod 600 it)";
    }

    void statusText()
    {
        QFETCH(int, state);
        QFETCH(QString, detail);
        QFETCH(QString, text);
        QCOMPARE(MqttStatus::text(MqttStatus::State(state), "broker.lan", 1883, detail), text);
    }

    void retryDelay_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("ms");
        for (auto [failures, ms] : {std::pair{0, 1000}, {1, 1000}, {2, 2000}, {3, 4000}, {4, 8000}, {5, 16000},
                                    {6, 32000}, {7, 60000}, {8, 60000}, {1000, 60000}})
            QTest::addRow("%d", failures) << failures << ms;
    }

    void retryDelay()
    {
        QFETCH(int, failures);
        QFETCH(int, ms);
        QCOMPARE(MqttStatus::retryDelayMs(failures), ms);
    }

    void ports()
    {
        QCOMPARE(MqttStatus::port(0, false), 1883);
        QCOMPARE(MqttStatus::port(0, true), 8883);
        QCOMPARE(MqttStatus::port(1884, true), 1884);
    }

    void passwordFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");  // octal permissions; 0: no file
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem");  // a word of the reason
        QTest::newRow("user only") << QByteArray("s3cret\n") << 0600 << "s3cret" << "";
        QTest::newRow("read-only, CRLF, second line") << QByteArray("p w\r\nother\n") << 0400 << "p w" << "";
        QTest::newRow("empty") << QByteArray() << 0600 << "" << "";
        QTest::newRow("group may read") << QByteArray("s3cret") << 0640 << "" << "others";
        QTest::newRow("anyone may read") << QByteArray("s3cret") << 0644 << "" << "others";
        QTest::newRow("group may write") << QByteArray("s3cret") << 0620 << "" << "others";
        QTest::newRow("missing") << QByteArray() << 0 << "" << "does not exist";
    }

    void passwordFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("password");
        if (mode != 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        }
        const MqttSecret::Password p = MqttSecret::readFile(path);
        QCOMPARE(p.source, MqttSecret::Source::File);
        QCOMPARE(p.password, password);
        QCOMPARE(p.problem.isEmpty(), problem.isEmpty());
        QVERIFY2(p.problem.contains(problem), qPrintable(p.problem));
        // The reason names the file, never what is in it.
        if (!problem.isEmpty()) {
            QVERIFY(p.problem.contains(path));
            QVERIFY(!p.problem.contains("s3cret"));
        }
    }
};

QTEST_GUILESS_MAIN(TestMqtt)
#include "tst_mqtt.moc"
