// The port combo of the hardware panel while nobody has chosen a port (a
// first start), fed port lists of the test's own that change as links of
// other programs come and go. The lists are handed to the panel directly and
// the event loop never runs meanwhile, so the real port lister adds nothing
// after the first list it delivers while the panel is made; that one is
// replaced by the test's first list.
#include "views/hardwarepanel.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QtTest>

#include <memory>

namespace {

// Names no machine has, none of them an adapter's or the console's.
const QString Passing = QStringLiteral("ttyStandInA");
const QString Other = QStringLiteral("ttyStandInB");
const QString Mine = QStringLiteral("ttyStandInV");

} // namespace

class TestPortOffer : public QObject
{
    Q_OBJECT

private:
    struct Panel
    {
        explicit Panel(const QString &stored = QString())
        {
            s.comPort = stored;
            panel.show(s);
        }
        Settings s;
        HardwarePanel panel{s, nullptr};
        std::unique_ptr<QGroupBox> box{panel.groupBox()};  // the combos' owner, in no window here

        QString current() const { return panel.portComboBox->currentText(); }
        void list(const QStringList &names) { panel.slotPrintAllDevices(names); }
        void choose(const QString &name)
        {
            panel.portComboBox->setCurrentIndex(panel.portComboBox->findText(name));
        }
    };

private slots:
    // Another program's link listed before the user's at the start, gone soon
    // after: the offer moves to the user's link and stays there while other
    // ports come; a port the user chooses ends the offering.
    void offerFollowsTheLists()
    {
        Panel p;
        p.list({Passing, Mine});
        QCOMPARE(p.current(), Passing);
        QCOMPARE(p.s.currentPort, Passing);
        p.list({Mine});
        QCOMPARE(p.current(), Mine);
        QCOMPARE(p.s.currentPort, Mine);
        QCOMPARE(p.s.comPort, Mine);
        p.list({Other, Mine});
        QCOMPARE(p.current(), Mine);

        p.choose(Other);
        QCOMPARE(p.s.comPort, Other);
        p.list({Mine});
        QCOMPARE(p.panel.portComboBox->currentIndex(), -1);
        QCOMPARE(p.s.currentPort, QString());
        QCOMPARE(p.s.comPort, Other);
        p.list({Other, Mine});
        QCOMPARE(p.current(), Other);
    }

    // Nothing to offer at first; the first port that comes is offered, and
    // none is while it is away.
    void offerWhenAPortComes()
    {
        Panel p;
        p.list({});
        QCOMPARE(p.panel.portComboBox->currentIndex(), -1);
        QCOMPARE(p.s.comPort, QString());
        p.list({Mine});
        QCOMPARE(p.current(), Mine);
        p.list({});
        QCOMPARE(p.s.currentPort, QString());
        QCOMPARE(p.s.comPort, QString());
        p.list({Passing, Mine});
        QCOMPARE(p.current(), Passing);
    }

    // Once the lights came on with the port offered, it is the chosen one:
    // while it is away no other port takes its place, and it comes back.
    void offerKeptOnceTheLightsUseIt()
    {
        Panel p;
        p.list({Mine, Other});
        QCOMPARE(p.current(), Mine);
        p.panel.keepOfferedPort();
        p.list({Other});
        QCOMPARE(p.panel.portComboBox->currentIndex(), -1);
        QCOMPARE(p.s.comPort, Mine);
        p.list({Other, Mine});
        QCOMPARE(p.current(), Mine);
    }

    // A port the file names is chosen: no offer while it is away.
    void storedPortIsNoOffer()
    {
        Panel p(Mine);
        p.list({Passing});
        QCOMPARE(p.panel.portComboBox->currentIndex(), -1);
        QCOMPARE(p.s.comPort, Mine);
        p.list({Passing, Mine});
        QCOMPARE(p.current(), Mine);
    }

    // The list came before the settings were shown and offered the very port
    // the file names: the combo's item does not change, yet the port is the
    // chosen one from then on, kept through the next lists.
    void storedPortOfferedAlready()
    {
        Panel p;
        p.list({Mine});
        QCOMPARE(p.current(), Mine);
        p.s.comPort = Mine;
        p.panel.show(p.s);
        p.list({Mine, Passing});
        QCOMPARE(p.current(), Mine);
        QCOMPARE(p.s.currentPort, Mine);
        p.list({Passing});
        QCOMPARE(p.panel.portComboBox->currentIndex(), -1);
        QCOMPARE(p.s.comPort, Mine);
        p.list({Passing, Mine});
        QCOMPARE(p.current(), Mine);
    }
};

QTEST_MAIN(TestPortOffer)
#include "tst_portoffer.moc"
