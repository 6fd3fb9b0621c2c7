// The settings page under Qt Quick Test, with the real services behind its controllers: the
// database service holds a stored record of the test's own, and every click saves through it.

// Qt Quick Test finds the QML test files below the source tree CTest names (VORNA_SOURCE_DIR)
// rather than through a folder compiled in, so the compiler cache serves this file to any checkout.
static const char* qmlTestFolder();
#define QUICK_TEST_SOURCE_DIR qmlTestFolder()

#include "core/Deployment.h"
#include "core/Registry.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"
#include "ui/app/MyApp.h"
#include "ui/app/TintedImageProvider.h"
#include "ui/i18n/AppLocalizations.h"
#include "ui/theme/ThemeManager.h"

#include "ServiceFixture.h"
#include "TestSupport.h"
#include "AccessibleProbe.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>
#include <QtQuickTest>

#include <nlohmann/json.hpp>

// What the page saved, read back from the database service's record.
class SettingsProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant stored(const QString& key) const
    {
        auto* db = vorna::Registry::instance().find<vorna::DatabaseServiceImpl>(QStringLiteral("DatabaseService"));
        db->store().flushNow();
        const auto value = db->store().read(QStringLiteral("settings"));
        if (!value)
            return {};
        const auto record = nlohmann::ordered_json::parse(value->get<std::string>());
        const auto& field = record[key.toStdString()];
        if (field.is_boolean())
            return field.get<bool>();
        if (field.is_number_integer())
            return field.get<int>();
        if (field.is_string())
            return QString::fromStdString(field.get<std::string>());
        return {};
    }
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0+12"));
        vorna::AppLocalizations::instance().ensureEnglish();
        vorna::installLocaleHook();
        vorna::ui::installThemeHook();
        vorna::ui::ThemeManagerBase::loadEmbeddedFonts();
        vorna::Deployment d = vorna::Deployment::defaults();
        d.analyticsToken.clear();
        vorna::Deployment::setCurrent(d);
        const QString dir = vorna::test::testHome() + QStringLiteral("/settings-view");
        vorna::test::registerServices(dir);
        // A record of the first launch, light palette, English.
        const QByteArray record =
            "{\"settingsVersion\":1,\"openWithOS\":false,\"thememode\":\"ThemeMode.light\",\"language\":\"en\","
            "\"country\":\"US\",\"defaultAudioFormat\":\"FLAC\",\"storageLocation\":\"" + dir.toUtf8() +
            "\",\"simultaneousDownload\":2,\"coverDownload\":true,\"goodiesDownload\":true,\"isFirstLaunch\":true}";
        nlohmann::ordered_json file = nlohmann::ordered_json::object();
        file["settings"] = record.toStdString();
        vorna::test::writeFile(dir + QStringLiteral("/downloader.gs"), QByteArray::fromStdString(file.dump()));
        auto* db = vorna::Registry::instance().find<vorna::DatabaseServiceImpl>(QStringLiteral("DatabaseService"));
        QCoro::waitFor(db->init());
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        vorna::ui::registerQmlTypes();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("picture"), new vorna::ui::TintedImageProvider);
        qmlRegisterType<SettingsProbe>("VornaTest", 1, 0, "SettingsProbe");
        qmlRegisterType<AccessibleProbe>("VornaTest", 1, 0, "AccessibleProbe");
    }

    void cleanupTestCase() { vorna::test::resetServices(); }
};

static const char* qmlTestFolder()
{
    static const QByteArray folder = QFile::encodeName(vorna::test::sourceDir() + "/tests/ui/settings_qml");
    return folder.constData();
}

QUICK_TEST_MAIN_WITH_SETUP(settings, Setup)

#include "test_settings_view.moc"
