// The images and the catalogue compiled into the program: present at the
// paths the window and the tray use, at their sizes, and the Windows icon a
// real 32-bit icon holding the same picture as the PNG.
#include <QtTest>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QSet>
#include <QTranslator>
#include <QtEndian>

namespace {

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint16 u16(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void images_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("size");

        QTest::newRow("program icon, Windows") << ":/images/lumivex_icon.ico" << QByteArray("ico") << 83;
        QTest::newRow("program icon") << ":/images/lumivex_icon.png" << QByteArray("png") << 83;
        QTest::newRow("on") << ":/images/on.png" << QByteArray("png") << 24;
        QTest::newRow("off") << ":/images/off.png" << QByteArray("png") << 24;
        QTest::newRow("error") << ":/images/error.png" << QByteArray("png") << 24;
        QTest::newRow("settings") << ":/images/settings.png" << QByteArray("png") << 24;
        QTest::newRow("backlight") << ":/images/backlight.png" << QByteArray("png") << 24;
        QTest::newRow("mood lamp") << ":/images/moodlamp.png" << QByteArray("png") << 64;
        QTest::newRow("screen") << ":/images/tv.png" << QByteArray("png") << 24;
        QTest::newRow("port") << ":/images/cpu.png" << QByteArray("png") << 24;
    }

    void images()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QFETCH(int, size);

        QVERIFY2(QFile::exists(path), qPrintable(path));
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), QSize(size, size));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(size, size));

        // Artwork, not a filled square: a shape cut out of a transparent
        // background, drawn with shading.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> colours;
        bool transparent = false, opaque = false;
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                colours.insert(line[x]);
                transparent = transparent || qAlpha(line[x]) == 0;
                opaque = opaque || qAlpha(line[x]) == 255;
            }
        }
        QVERIFY(transparent);
        QVERIFY(opaque);
        QVERIFY2(colours.size() >= 16, qPrintable(QString::number(colours.size())));
    }

    // One 83 × 83 image at 32 bits per pixel in the classic bitmap form:
    // the directory, its one entry, a bitmap header with the doubled height,
    // colour rows bottom-up, then the AND mask. Checked byte by byte so that
    // a wrong field shows here, not as a blank icon on someone's taskbar.
    void windowsIcon()
    {
        const QByteArray ico = readResource(QStringLiteral(":/images/lumivex_icon.ico"));
        QVERIFY(ico.size() >= 6 + 16 + 40);

        QCOMPARE(u16(ico, 0), quint16(0)); // reserved
        QCOMPARE(u16(ico, 2), quint16(1)); // icon, not cursor
        QCOMPARE(u16(ico, 4), quint16(1)); // one image

        const int entry = 6;
        QCOMPARE(quint8(ico[entry + 0]), quint8(83));
        QCOMPARE(quint8(ico[entry + 1]), quint8(83));
        QCOMPARE(quint8(ico[entry + 2]), quint8(0)); // no palette
        QCOMPARE(quint8(ico[entry + 3]), quint8(0));
        QCOMPARE(u16(ico, entry + 4), quint16(1));   // planes
        QCOMPARE(u16(ico, entry + 6), quint16(32));  // bits per pixel
        const quint32 bytes = u32(ico, entry + 8);
        const quint32 offset = u32(ico, entry + 12);
        QCOMPARE(offset, quint32(6 + 16));
        QCOMPARE(qint64(offset) + bytes, qint64(ico.size()));

        const int bmp = int(offset);
        QCOMPARE(u32(ico, bmp + 0), quint32(40));
        QCOMPARE(qint32(u32(ico, bmp + 4)), 83);
        QCOMPARE(qint32(u32(ico, bmp + 8)), 2 * 83); // colour rows and mask
        QCOMPARE(u16(ico, bmp + 12), quint16(1));
        QCOMPARE(u16(ico, bmp + 14), quint16(32));
        QCOMPARE(u32(ico, bmp + 16), quint32(0)); // uncompressed

        const int colourRow = 83 * 4;
        const int maskRow = 12; // 83 bits padded to 32-bit words
        QCOMPARE(bytes, quint32(40 + 83 * colourRow + 83 * maskRow));

        // The same picture as the PNG, pixel for pixel, with the mask
        // marking exactly the fully transparent pixels.
        const QImage png = QImage(QStringLiteral(":/images/lumivex_icon.png"))
                               .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), QSize(83, 83));
        const char *colours = ico.constData() + bmp + 40;
        const char *mask = colours + 83 * colourRow;
        for (int y = 0; y < 83; ++y) {
            const int row = 82 - y; // stored bottom-up
            const QRgb *line = reinterpret_cast<const QRgb *>(png.constScanLine(y));
            for (int x = 0; x < 83; ++x) {
                const uchar *p = reinterpret_cast<const uchar *>(colours + row * colourRow + x * 4);
                const QRgb stored = qRgba(p[2], p[1], p[0], p[3]);
                if (stored != line[x])
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 in the icon, %4 in the PNG")
                                         .arg(x).arg(y)
                                         .arg(stored, 8, 16, QLatin1Char('0'))
                                         .arg(line[x], 8, 16, QLatin1Char('0'))));
                const bool masked = uchar(mask[row * maskRow + x / 8]) & (0x80 >> (x % 8));
                if (masked != (qAlpha(line[x]) == 0))
                    QFAIL(qPrintable(QStringLiteral("mask bit of pixel %1,%2").arg(x).arg(y)));
            }
        }
    }

    void windowsIconStoredCompressed()
    {
        const QResource resource(QStringLiteral(":/images/lumivex_icon.ico"));
        QVERIFY(resource.isValid());
        QVERIFY(resource.compressionAlgorithm() != QResource::NoCompression);
        QVERIFY(resource.size() < resource.uncompressedSize());
    }

    void catalogue()
    {
        const QString path = QStringLiteral(":/translate/Lumivex_ru_RU.qm");
        QVERIFY(QFile::exists(path));
        QTranslator translator;
        QVERIFY(translator.load(path));
        QVERIFY(!translator.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
