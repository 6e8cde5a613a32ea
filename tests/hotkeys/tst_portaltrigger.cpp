// The hot-key texts of the settings as the triggers the desktop portal is
// offered, and which session asks the portal at all.
#include "hotkeys/portalshortcuts.h"
#include "hotkeys/portaltrigger.h"

#include <QtTest>

class TestPortalTrigger : public QObject
{
    Q_OBJECT

private slots:
    void fromKeyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trigger");
        // the defaults, and the modifiers always in one order, whatever the text's
        QTest::newRow("on/off default") << "Ctrl+Alt+F" << "CTRL+ALT+f";
        QTest::newRow("mode default") << "Ctrl+Alt+M" << "CTRL+ALT+m";
        QTest::newRow("modifier order") << "Shift+Meta+Alt+Ctrl+Z" << "CTRL+ALT+SHIFT+LOGO+z";
        QTest::newRow("lower-case text") << "ctrl+shift+a" << "CTRL+SHIFT+a";
        // keys by their keysym names
        QTest::newRow("bare function key") << "F5" << "F5";
        QTest::newRow("F35") << "Ctrl+F35" << "CTRL+F35";
        QTest::newRow("digit") << "Alt+7" << "ALT+7";
        QTest::newRow("page down") << "Ctrl+PgDown" << "CTRL+Page_Down";
        QTest::newRow("return") << "Ctrl+Return" << "CTRL+Return";
        QTest::newRow("escape") << "Shift+Esc" << "SHIFT+Escape";
        QTest::newRow("space") << "Ctrl+Space" << "CTRL+space";
        QTest::newRow("comma") << "Ctrl+," << "CTRL+comma";
        QTest::newRow("plus") << "Ctrl++" << "CTRL+plus";
        QTest::newRow("bracket") << "Alt+]" << "ALT+bracketright";
        QTest::newRow("backtick") << "Ctrl+`" << "CTRL+grave";
        QTest::newRow("keypad digit") << "Ctrl+Num+5" << "CTRL+KP_5";
        QTest::newRow("keypad minus") << "Num+-" << "KP_Subtract";
        // only the first chord of a sequence is a shortcut
        QTest::newRow("two chords") << "Ctrl+A, Ctrl+B" << "CTRL+a";
        // nothing to offer: the desktop then chooses a key itself
        QTest::newRow("empty") << "" << "";
        QTest::newRow("nonsense") << "Ctrl+Nonsense" << "";
        QTest::newRow("modifier alone") << "Ctrl" << "";
    }

    void fromKeyText()
    {
        QFETCH(QString, text);
        QFETCH(QString, trigger);
        QCOMPARE(PortalTrigger::fromKeyText(text), trigger);
    }

    // Every key a text can name either has a name of letters, digits and "_"
    // or none at all: the shortcuts convention allows nothing else in it.
    void keysymNamesAreIdentifiers()
    {
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
        int named = 0;
        for (int key = 0x20; key <= 0x7e; ++key) {
            const QString name = PortalTrigger::keysymName(key);
            if (key >= 'a' && key <= 'z')
                continue;  // Qt has no key codes there; letters are upper case
            QVERIFY2(identifier.match(name).hasMatch(), qPrintable(QString::number(key, 16)));
            ++named;
        }
        QCOMPARE(named, 0x7e - 0x20 + 1 - 26);
        QCOMPARE(PortalTrigger::keysymName(Qt::Key_Shift), QString());
        QCOMPARE(PortalTrigger::keysymName(Qt::Key_unknown), QString());
    }

    void portalOnlyOnWayland_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("portal");
        QTest::newRow("wayland") << "wayland" << true;
        QTest::newRow("wayland-egl") << "wayland-egl" << true;
        QTest::newRow("xcb") << "xcb" << false;
        QTest::newRow("offscreen") << "offscreen" << false;
    }

    void portalOnlyOnWayland()
    {
        QFETCH(QString, platform);
        QFETCH(bool, portal);
        QCOMPARE(PortalShortcuts::wanted(platform), portal);
    }
};

QTEST_GUILESS_MAIN(TestPortalTrigger)
#include "tst_portaltrigger.moc"
