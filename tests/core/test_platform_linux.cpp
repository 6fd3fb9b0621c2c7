#include "core/Utils.h"
#include "platform/Platform.h"
#include "platform/PlatformQt.h"

#include "TestSupport.h"

#include <QtTest>

class TestPlatformLinux : public QObject {
    Q_OBJECT
private slots:
    void dataDirectoryFollowsXdg()
    {
        const QString dir = vorna::applicationDataDirectory();
        QCOMPARE(dir, vorna::test::testHome() + "/.local/share/Vorna/Vorna Downloader");
        QVERIFY(QFileInfo(dir).isDir());
    }

    void folderNamesAreSanitized()
    {
        QCOMPARE(vorna::sanitizeFolderName("a:b/c*d?."), QStringLiteral("a_b_c_d_"));
        QCOMPARE(vorna::sanitizeFolderName("Vorna..."), QStringLiteral("Vorna"));
    }

    // Registering twice is no error, and the handler line stays single with other lines kept.
    void schemeRegistrationIsIdempotent()
    {
        const QString config = vorna::test::testHome() + "/.config/mimeapps.list";
        vorna::test::writeFile(config, "[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nx=y.desktop\n");
        auto& p = vorna::platform::current();
        std::string error;
        QVERIFY(p.registerUrlScheme("vrndl", "/opt/vorna dl/vorna-downloader", error));
        QVERIFY(p.registerUrlScheme("vrndl", "/opt/vorna dl/vorna-downloader", error));
        const QString mime = QString::fromUtf8(vorna::test::readFile(config));
        QCOMPARE(mime.count("x-scheme-handler/vrndl="), 1);
        QVERIFY(mime.contains("text/html=firefox.desktop"));
        QVERIFY(mime.contains("[Added Associations]\nx=y.desktop"));
        const QString entry = QString::fromUtf8(vorna::test::readFile(
            vorna::test::testHome() + "/.local/share/applications/vorna-downloader-vrndl-handler.desktop"));
        QVERIFY2(entry.contains("Exec=\"/opt/vorna dl/vorna-downloader\" %u"), qPrintable(entry));
        QVERIFY(entry.contains("MimeType=x-scheme-handler/vrndl;"));
    }

    void startAtLoginTogglesAutostartEntry()
    {
        auto& p = vorna::platform::current();
        std::string error;
        QVERIFY(p.setStartAtLogin("Vorna Downloader", "/usr/bin/vd", true, error));
        QVERIFY(p.isStartAtLogin("Vorna Downloader"));
        QVERIFY(p.setStartAtLogin("Vorna Downloader", "/usr/bin/vd", false, error));
        QVERIFY(!p.isStartAtLogin("Vorna Downloader"));
    }

    void driveFullThreshold_data()
    {
        QTest::addColumn<std::vector<std::uint64_t>>("free");
        QTest::addColumn<bool>("full");
        const std::uint64_t MiB = 1048576;
        QTest::newRow("150+249 MiB") << std::vector<std::uint64_t>{150 * MiB, 249 * MiB} << true;
        QTest::newRow("150+250 MiB") << std::vector<std::uint64_t>{150 * MiB, 250 * MiB} << false;
        QTest::newRow("no volume") << std::vector<std::uint64_t>{} << true;
        QTest::newRow("one large") << std::vector<std::uint64_t>{4096 * MiB} << false;
    }
    void driveFullThreshold()
    {
        QFETCH(std::vector<std::uint64_t>, free);
        QFETCH(bool, full);
        QCOMPARE(vorna::utils::isDriveFull(free), full);
    }

    void directoryWritable()
    {
        const QString home = vorna::test::testHome();
        QVERIFY(vorna::utils::isDirectoryWritable(home));
        QVERIFY(vorna::utils::isDirectoryWritable(home + "/fresh-folder"));
        QVERIFY(!vorna::utils::isDirectoryWritable(home + "/missing-parent/child"));
    }
};

QTEST_GUILESS_MAIN(TestPlatformLinux)
#include "test_platform_linux.moc"
