// The Russian catalogue compiled into the program, and the locale lines that
// start-up writes while it looks for a catalogue.
#include "app/startup.h"

#include <QtTest>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

const char *const CataloguePath = ":/translate/Lumivex_ru_RU.qm";

struct Message
{
    QtMsgType type;
    QString text;
};

QList<Message> captured;

void capture(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    captured.append({type, text});
}

// Collects every message written while it lives.
class MessageCapture
{
public:
    MessageCapture()
    {
        captured.clear();
        previous = qInstallMessageHandler(capture);
    }
    ~MessageCapture() { qInstallMessageHandler(previous); }

private:
    QtMessageHandler previous;
};

bool hasCyrillic(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(QtMsgType)

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void catalogue_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("translated"); // false: the name stays as it is

        const char *const texts[] = {
            "&Quit", "&Settings", "(need restart)", "Advanced", "Advanced settings",
            "Apply", "Area", "Area ", "Backlight", "Brightness", "Channel:",
            "Colors settings", "Error", "Hardware settings", "Heigth", "Hotkey on/off",
            "Hue blue", "Hue green", "Hue red", "Hz", "Left", "Main", "Mode", "Mood lamp",
            "Off", "Off lumivex", "On", "On lumivex", "On lumivex with start", "Port:",
            "Preview", "Refresh lumivex", "Refresh lumivex delay", "Saturation", "Screen",
            "Threshold", "Top", "View area on preview", "View grid on preview. Step ",
            "Width", "ms",
            // the tray's tooltip when the port fails
            "No port is chosen: choose one on the Advanced tab.",
            "Port %1 does not exist (any more): plug the device in or choose another port.",
            "Another program holds port %1: %2 (process %3). Close it and switch the lights on again.",
            "Another program holds port %1. Close it and switch the lights on again.",
            "You may not open port %1. Join the group \"%2\" that owns it, then log out and in again.",
            "You may not open port %1, and its group may not either: ask your administrator.",
            "Port %1 failed while in use: %2",
            "Port %1 could not be opened: %2",
            // the tray's message when settings.ini cannot be read or written
            "a folder has its name", "the file is read-only",
            "no permission to write in its folder", "no permission to read the file",
            "the disk is full", "the file cannot be read", "the file cannot be written",
            "The settings could not be read from %1: %2. The program starts with the defaults.",
            "The settings could not be saved in %1: %2. They stay in effect, and the next change saves them all.",
            // the shortcuts offered to the desktop portal
            "Switch the lights on or off", "Switch to the next light mode",
            // the Backlight's colour dialog, opened from the swatch
            "Backlight colour", "Click to choose the Backlight colour",
            // smoothing and gamma on the Main tab
            "Smoothing", "Gamma",
            // the strip along the edges and black bars on the Area tab
            "Zone table", "LEDs along the edges", "Right", "Bottom", "Gap at the bottom", "Depth",
            "Start corner", "Direction", "Bottom left", "Top left", "Top right", "Bottom right", "Clockwise",
            "Counterclockwise", "Place the zones and LEDs inside black bars",
            "Nothing was applied: a strip along the edges needs at least 1 LED on one of the edges.",
            // the outputs and the lamp's life on the Advanced tab
            "Output", "Serial (0xFF frame)", "Adalight (serial)", "Host", "Port", "WLED timeout", "s",
            "First universe", "Colour order", "empty: multicast", "Dark when switched off",
            "Dark while the screen is locked", "Reconnect when the controller returns",
            "This line carries about %1 frames per second; frames that do not fit are dropped.",
            "This line carries less than one frame per second; frames that do not fit are dropped.",
        };
        for (const char *text : texts)
            QTest::newRow(text) << QString::fromLatin1(text) << true;
        // The program's name reads the same in Russian.
        QTest::newRow("Lumivex") << QStringLiteral("Lumivex") << false;
    }

    void catalogue()
    {
        QFETCH(QString, source);
        QFETCH(bool, translated);

        QTranslator translator;
        QVERIFY(translator.load(QString::fromLatin1(CataloguePath)));
        const QString text = translator.translate("Window", source.toUtf8().constData());
        QVERIFY2(!text.isEmpty(), "missing from the catalogue");
        if (translated) {
            QVERIFY2(text != source, qPrintable(text));
            QVERIFY2(hasCyrillic(text), qPrintable(text));
        } else {
            QCOMPARE(text, source);
        }
        // Row labels are built as "Area " + number and the grid check box is
        // followed by its spin box: the trailing blank must survive. The
        // accelerator of the tray menu must too.
        QCOMPARE(text.endsWith(QLatin1Char(' ')), source.endsWith(QLatin1Char(' ')));
        QCOMPARE(text.count(QLatin1Char('&')), source.count(QLatin1Char('&')));
        // Every place holder the program fills in is kept.
        for (const char *placeHolder : {"%1", "%2", "%3"})
            QCOMPARE(text.contains(QLatin1String(placeHolder)), source.contains(QLatin1String(placeHolder)));
    }

    // Every text the program hands to the translation, as the toolkit's own
    // extractor finds it in the sources, is in the catalogue: a text added
    // without a translation fails here. The window's texts that the first
    // catalogue left out (the serial line's terms and values, the about
    // line, two Advanced labels) still read as they always did; the two
    // texts of the missing-tray box are shown before any catalogue is
    // installed. Helpers outside the window translate in its context, so
    // every text is looked up there.
    void everyProgramTextIsInTheCatalogue()
    {
        const QSet<QString> keptEnglish{
            "Lumivex ambient light", "Baud Rate", "Data Bits", "Stop Bits", "Parity", "300", "600", "1.200",
            "2.400", "4.800", "9.600", "19.200", "38.400", "57.600", "115.200", "230.400", "460.800",
            "921.600", "7 bits", "8 bits", "1 bit", "2 bits", "None", "Odd", "Even", "Mark", "Space",
            "Flow Control", "RTS", "DTR", "Hardware", "X-On/X-Off", "Last mode", "Hotkey switch mode",
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString extracted = dir.filePath(QStringLiteral("texts.ts"));
        QStringList arguments{QStringLiteral("-silent")};
        for (const char *folder : {"app", "views", "engine", "outputs", "capture", "zones", "device", "settings",
                                   "session", "focus", "hotkeys", "common", "homeauto"})
            arguments << QStringLiteral(LUMIVEX_SOURCE_DIR "/") + QLatin1String(folder);
        arguments << QStringLiteral("-ts") << extracted;
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::ForwardedOutputChannel);  // its notes on stderr are dropped
        lupdate.start(QStringLiteral(LUMIVEX_LUPDATE), arguments);
        QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
        QCOMPARE(lupdate.exitCode(), 0);

        QFile file(extracted);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTranslator translator;
        QVERIFY(translator.load(QString::fromLatin1(CataloguePath)));
        QXmlStreamReader xml(&file);
        QString context;
        QStringList found, missing;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                const QString source = xml.readElementText();
                found << source;
                if (context == QLatin1String("QObject") || keptEnglish.contains(source))
                    continue;
                if (translator.translate("Window", source.toUtf8().constData()).isEmpty())
                    missing << source;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The extractor really read the program: texts of every folder are there.
        for (const char *text : {"Main", "Heigth", "Port %1 could not be opened: %2", "Hardware settings",
                                 "Last mode", "Switch the lights on or off", "I couldn't detect any system tray on this system."})
            QVERIFY2(found.contains(QLatin1String(text)), text);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    }

    void catalogueHasNoLanguageTag()
    {
        QTranslator translator;
        QVERIFY(translator.load(QString::fromLatin1(CataloguePath)));
        QVERIFY2(translator.language().isEmpty(), qPrintable(translator.language()));
    }

    // Texts the catalogue does not hold stay English once it is installed:
    // other window texts, and the catalogue's own texts in other contexts.
    void untranslated_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");

        QTest::newRow("window text not in the list") << "Window" << "Last mode";
        QTest::newRow("hardware label") << "Window" << "Baud Rate";
        QTest::newRow("mode hot key") << "Window" << "Hotkey switch mode";
        QTest::newRow("case differs") << "Window" << "main";
        QTest::newRow("blank missing from the grid text") << "Window" << "View grid on preview. Step";
        QTest::newRow("blank added to a text") << "Window" << "Area  ";
        QTest::newRow("tray check title") << "QObject" << "Systray";
        QTest::newRow("window text, other context") << "QObject" << "Main";
    }

    void untranslated()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);

        QTranslator translator;
        QVERIFY(translator.load(QString::fromLatin1(CataloguePath)));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const QByteArray ctx = context.toLatin1(), src = source.toLatin1();
        QCOMPARE(QCoreApplication::translate(ctx.constData(), src.constData()), source);
        QCoreApplication::removeTranslator(&translator);
    }

    void localeLines_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("main"); // how the window's "Main" then reads

        QTest::newRow("ru_RU, the compiled-in catalogue")
            << "ru_RU" << QtDebugMsg << "Load translation for locale \"ru_RU\" "
            << QString::fromUtf8("Главная");
        QTest::newRow("de_DE, no catalogue")
            << "de_DE" << QtWarningMsg << "Locale: \"Lumivex_de_DE\" not found. Using defaults. "
            << "Main";
        QTest::newRow("en_EN, no lookup")
            << "en_EN" << QtWarningMsg << "\"Locale: en_EN\" " << "Main";
    }

    void localeLines()
    {
        QFETCH(QString, locale);
        QFETCH(QtMsgType, type);
        QFETCH(QString, line);
        QFETCH(QString, main);

        QTranslator *translator = nullptr;
        {
            MessageCapture messages;
            translator = Startup::installTranslation(*QCoreApplication::instance(), locale);
        }
        QCOMPARE(captured.size(), 1);
        QCOMPARE(captured.first().type, type);
        QCOMPARE(captured.first().text, line);
        QCOMPARE(translator != nullptr, type == QtDebugMsg);
        QCOMPARE(QCoreApplication::translate("Window", "Main"), main);
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // A catalogue lying as a file in the working directory is found by the
    // toolkit's own lookup of the relative name, before the compiled-in one.
    void catalogueOnDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(QString::fromLatin1(CataloguePath), dir.filePath(QStringLiteral("Lumivex_xx_XX.qm"))));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));

        QTranslator *translator = nullptr;
        {
            MessageCapture messages;
            translator = Startup::installTranslation(*QCoreApplication::instance(), QStringLiteral("xx_XX"));
        }
        QDir::setCurrent(before);
        QCOMPARE(captured.size(), 1);
        QCOMPARE(captured.first().type, QtDebugMsg);
        QCOMPARE(captured.first().text, QStringLiteral("Load translation for locale \"xx_XX\" "));
        QVERIFY(translator);
        QCOMPARE(QCoreApplication::translate("Window", "Main"), QString::fromUtf8("Главная"));
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
};

QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
