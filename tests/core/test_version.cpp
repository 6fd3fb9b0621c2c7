/*
 * Checks Version parsing and ordering. parse gives an empty result for malformed text, compare
 * returns -1, 0 or 1, and toString writes a parsed version back out. Each precedence row is
 * checked in both orders, so compare must give the opposite sign when the arguments swap.
 */
#include "core/Version.h"

#include <QtTest>

using vorna::Version;

class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void precedence_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("newer patch") << "1.4.0" << "1.3.9" << 1;
        QTest::newRow("equal") << "1.4.0" << "1.4.0" << 0;
        // Build metadata after + is ignored for ordering, and a missing minor or patch number
        // counts as 0.
        QTest::newRow("build ignored") << "1.4.0" << "1.4.0+7" << 0;
        QTest::newRow("pre-release below release") << "1.4.0-beta" << "1.4.0" << -1;
        QTest::newRow("missing numbers are 0") << "1.4" << "1.4.0" << 0;
        QTest::newRow("major only") << "2" << "1.99.99" << 1;
        QTest::newRow("numeric not text") << "1.10.0" << "1.9.0" << 1;
        // Pre-release parts are compared dot by dot. Numbers compare as numbers, so 10 beats 9,
        // numbers rank below words, and words compare as text. When all shared parts match, the
        // longer list wins.
        QTest::newRow("numeric identifiers numerically") << "1.0.0-alpha.10" << "1.0.0-alpha.9" << 1;
        QTest::newRow("numeric below alphanumeric") << "1.0.0-1" << "1.0.0-alpha" << -1;
        QTest::newRow("alphanumeric as text") << "1.0.0-beta" << "1.0.0-alpha" << 1;
        QTest::newRow("longer pre-release set ranks higher") << "1.0.0-alpha.1" << "1.0.0-alpha" << 1;
        QTest::newRow("rc before release") << "1.0.0-rc.1" << "1.0.0" << -1;
    }
    void precedence()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const auto va = Version::parse(a);
        const auto vb = Version::parse(b);
        QVERIFY(va && vb);
        QCOMPARE(Version::compare(*va, *vb), expected);
        QCOMPARE(Version::compare(*vb, *va), -expected);
    }

    void rejectsMalformed_data()
    {
        QTest::addColumn<QString>("text");
        // Each bad string is also its row name, so a failure shows which text parsed.
        for (const char* bad : {"", "a.b.c", "1.2.3.4", "1..2", "1.2.3-", "1.2.3+", "1.2.3-be ta", "-1.0.0", "1.x"})
            QTest::newRow(bad) << QString::fromLatin1(bad);
    }
    void rejectsMalformed()
    {
        QFETCH(QString, text);
        QVERIFY(!Version::parse(text));
    }

    void roundTrips()
    {
        QCOMPARE(Version::parse(QStringLiteral("1.4.0-beta.2+77"))->toString(), QStringLiteral("1.4.0-beta.2+77"));
        // Missing numbers are filled in on output, so 1.4 prints as 1.4.0. Pre-release and build
        // parts are kept as given.
        QCOMPARE(Version::parse(QStringLiteral("1.4"))->toString(), QStringLiteral("1.4.0"));
    }
};

QTEST_GUILESS_MAIN(TestVersion)
#include "test_version.moc"
