// Byte counts as the screens print them.

#include "core/Utils.h"

#include <QtTest>

class TestUtils : public QObject {
    Q_OBJECT
private slots:
    // Inputs are text, and anything that is not a whole byte count, including empty, '-' or a
    // decimal, shows as '-'. Units step by 1024: an exact multiple prints bare, otherwise with two
    // decimals. So 5000000 / 1048576 = 4.768 prints 4.77 MB, and one byte past 3 GiB prints 3.00
    // GB.
    void filesize_data()
    {
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addRow("below a KiB") << "1000" << "1000 B";
        QTest::addRow("last byte count") << "1023" << "1023 B";
        QTest::addRow("zero") << "0" << "0 B";
        QTest::addRow("one KiB") << "1024" << "1 KB";
        QTest::addRow("KiB and a half") << "1536" << "1.50 KB";
        QTest::addRow("one MiB") << "1048576" << "1 MB";
        // Here 1.5 MiB is shown as a bare 2 MB, while 1.5 KiB shows as 1.50 KB.
        QTest::addRow("MiB and a half rounds") << "1572864" << "2 MB";
        QTest::addRow("decimal megabytes") << "5000000" << "4.77 MB";
        QTest::addRow("three GiB") << "3221225472" << "3 GB";
        QTest::addRow("odd GB") << "3221225473" << "3.00 GB";
        QTest::addRow("one TiB") << "1099511627776" << "1 TB";
        QTest::addRow("one PiB") << "1125899906842624" << "1 PB";
        // PB is the largest unit, so 2^60 bytes stays in PB and prints as 1024.00.
        QTest::addRow("1024 PiB keeps decimals") << "1152921504606846976" << "1024.00 PB";
        QTest::addRow("empty") << "" << "-";
        QTest::addRow("dash") << "-" << "-";
        QTest::addRow("not a whole number") << "12.5" << "-";
        QTest::addRow("words") << "big" << "-";
    }
    void filesize()
    {
        QFETCH(QString, bytes);
        QFETCH(QString, shown);
        QCOMPARE(vorna::utils::filesize(bytes), shown);
    }
};

QTEST_GUILESS_MAIN(TestUtils)
#include "test_utils.moc"
