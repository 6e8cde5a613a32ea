// The white balance: the key's text both ways with the reason for a bad one,
// and each channel scaled by its value / 255.
#include "engine/whitebalance.h"
#include "settings/lighttuning.h"

#include <QtTest>

Q_DECLARE_METATYPE(WhiteBalanceText::Problem)

class TestWhiteBalance : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<WhiteBalanceText::Problem>("problem");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QList<int>>("expected");  // the value after parsing, from 1,2,3
        using P = WhiteBalanceText::Problem;
        const QList<int> untouched{1, 2, 3};
        QTest::newRow("none") << "255,255,255" << P::NoProblem << -1 << QList<int>{255, 255, 255};
        QTest::newRow("blanks around parts") << " 10 , 20 ,30 " << P::NoProblem << -1 << QList<int>{10, 20, 30};
        QTest::newRow("ends of the range") << "0,255,0" << P::NoProblem << -1 << QList<int>{0, 255, 0};
        QTest::newRow("two parts") << "300,0" << P::NotThreeValues << -1 << untouched;
        QTest::newRow("four parts") << "1,2,3,4" << P::NotThreeValues << -1 << untouched;
        QTest::newRow("empty") << "" << P::NotThreeValues << -1 << untouched;
        QTest::newRow("above 255") << "300,0,0" << P::OutOfRange << 0 << untouched;
        QTest::newRow("negative") << "1,-1,2" << P::OutOfRange << 1 << untouched;
        QTest::newRow("words") << "a,b,c" << P::NotANumber << 0 << untouched;
        QTest::newRow("empty value") << "1,,3" << P::NotANumber << 1 << untouched;
        QTest::newRow("fraction") << "1,2,2.5" << P::NotANumber << 2 << untouched;
        QTest::newRow("hexadecimal") << "0x10,1,1" << P::NotANumber << 0 << untouched;
        QTest::newRow("plus sign") << "+5,1,1" << P::NotANumber << 0 << untouched;
        QTest::newRow("blank inside a number") << "2 5,1,1" << P::NotANumber << 0 << untouched;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(WhiteBalanceText::Problem, problem);
        QFETCH(int, channel);
        QFETCH(QList<int>, expected);
        WhiteBalance b{1, 2, 3};
        int at = 99;
        QCOMPARE(WhiteBalanceText::parse(text, b, &at), problem);
        QCOMPARE(at, channel);
        QCOMPARE((QList<int>{b.red, b.green, b.blue}), expected);
        QCOMPARE(WhiteBalanceText::describe(problem, text, channel).isEmpty(), problem == WhiteBalanceText::NoProblem);
        if (problem == WhiteBalanceText::NoProblem)
            QCOMPARE(WhiteBalanceText::format(b), text.simplified().remove(QLatin1Char(' ')));
    }

    void reasons()
    {
        QCOMPARE(WhiteBalanceText::describe(WhiteBalanceText::OutOfRange, QStringLiteral("300,0,0"), 0),
                 QStringLiteral("red (\"300\") is outside 0 … 255"));
        QCOMPARE(WhiteBalanceText::describe(WhiteBalanceText::NotThreeValues, QStringLiteral("300,0"), -1),
                 QStringLiteral("\"300,0\" is not three values red,green,blue"));
        QCOMPARE(WhiteBalanceText::describe(WhiteBalanceText::NotANumber, QStringLiteral("1, x ,3"), 1),
                 QStringLiteral("green (\"x\") is not a whole number"));
    }

    void apply_data()
    {
        QTest::addColumn<QList<int>>("balance");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray two("\xff\xc8\x07\x80\x80\x80", 6);  // 255,200,7  128,128,128
        QTest::newRow("none") << QList<int>{255, 255, 255} << two << two;
        // 200 · 128 / 255 = 100.4, 128 · 128 / 255 = 64.3; blue off.
        QTest::newRow("green halved, blue off") << QList<int>{255, 128, 0} << two
                                                << QByteArray("\xff\x64\x00\x80\x40\x00", 6);
        // 255 · 254 / 255 = 254, 7 · 254 / 255 = 6.97, 128 · 1 / 255 = 0.5.
        QTest::newRow("rounded down") << QList<int>{254, 1, 254} << two
                                      << QByteArray("\xfe\x00\x06\x7f\x00\x7f", 6);
        QTest::newRow("outside the range: the nearer end") << QList<int>{999, -5, 255} << two
                                                           << QByteArray("\xff\x00\x07\x80\x00\x80", 6);
        QTest::newRow("partial triplet") << QList<int>{0, 0, 0} << QByteArray("\x10\x20\x30\x40", 4)
                                         << QByteArray(4, '\0');
        QTest::newRow("empty") << QList<int>{10, 10, 10} << QByteArray() << QByteArray();
    }

    void apply()
    {
        QFETCH(QList<int>, balance);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        ColorMath::applyWhiteBalance(frame, WhiteBalance{balance[0], balance[1], balance[2]});
        QCOMPARE(frame, expected);
    }
};

QTEST_APPLESS_MAIN(TestWhiteBalance)
#include "tst_whitebalance.moc"
