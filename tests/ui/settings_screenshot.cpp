// Draws the whole settings page once, with the real services behind it, into a PNG: the picture
// scripts/screenshots.sh keeps for a person to look at.
//
//   settings_screenshot <language> <country> <light|dark> <out.png>

#include "core/Deployment.h"
#include "core/Registry.h"
#include "persistence/DatabaseServiceImpl.h"
#include "ui/app/MyApp.h"
#include "ui/i18n/AppLocalizations.h"
#include "ui/theme/ThemeManager.h"

#include "ServiceFixture.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // Chosen before the application and any window exist, so every window renders with Qt Quick's
    // software backend.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus the four arguments in the usage line; any other count exits with 2
    // before anything is set up.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: settings_screenshot <language> <country> <light|dark> <out.png>\n");
        return 2;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Vorna Downloader"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0+12"));

    // The language and theme hooks are installed before the services are registered and read the
    // stored record below.
    vorna::AppLocalizations::instance().ensureEnglish();
    vorna::installLocaleHook();
    vorna::ui::installThemeHook();
    vorna::Deployment deployment = vorna::Deployment::defaults();
    deployment.analyticsToken.clear();
    vorna::Deployment::setCurrent(deployment);

    QTemporaryDir data;
    vorna::test::registerServices(data.path());
    // The theme argument becomes the stored mode name, so "dark" is stored as "ThemeMode.dark";
    // language and country are stored as given.
    nlohmann::ordered_json record = {
        {"settingsVersion", 1}, {"openWithOS", true}, {"thememode", "ThemeMode." + args[3].toStdString()},
        {"language", args[1].toStdString()}, {"country", args[2].toStdString()}, {"defaultAudioFormat", "FLAC"},
        {"storageLocation", "/home/vorna/Music/Vorna"}, {"simultaneousDownload", 3}, {"useProxy", true},
        {"proxyType", "http"}, {"proxyAddress", "proxy.example"}, {"proxyPort", "3128"},
        {"proxyUsername", "listener"}, {"coverDownload", true}, {"goodiesDownload", false}, {"isFirstLaunch", false}};
    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    // The record goes in as one JSON string, not a nested object, so the file reads
    // {"settings":"{\"settingsVersion\":1,...}"}.
    file["settings"] = record.dump();
    vorna::test::writeFile(data.path() + QStringLiteral("/downloader.gs"), QByteArray::fromStdString(file.dump()));
    auto* db = vorna::Registry::instance().find<vorna::DatabaseServiceImpl>(QStringLiteral("DatabaseService"));
    // Waited on here so the database has read downloader.gs before the page and its controllers
    // load.
    QCoro::waitFor(db->init());

    // Held through a pointer so the engine can be destroyed at a chosen point, ahead of
    // resetServices.
    auto owned = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine& engine = *owned;
    vorna::ui::setUpEngine(engine);
    engine.loadData(R"(
        import QtQuick
        import Vorna
        Window {
            width: 1200
            height: 800
            visible: true
            color: Theme.color(AppColor.scaffoldBackground)
            SettingsView { objectName: "view"; anchors.fill: parent }
        }
    )");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    auto* view = window->findChild<QQuickItem*>(QStringLiteral("view"));
    int result = 1;
    // After 300 ms the window takes the view's natural height, so the whole page fits; 500 ms
    // later it is grabbed, once the taller layout has been drawn.
    QTimer::singleShot(300, &app, [&] {
        window->resize(1200, int(view->property("naturalHeight").toReal()));
        QTimer::singleShot(500, &app, [&] {
            const QImage image = window->grabWindow();
            // The exit code is 0 only when the PNG is written; the path and size are printed
            // either way.
            result = image.save(args[4]) ? 0 : 1;
            std::printf("%s %dx%d\n", qPrintable(args[4]), image.width(), image.height());
            app.quit();
        });
    });
    app.exec();
    // The page goes before the controllers it reads.
    owned.reset();
    // Services are reset only after the engine and its page are gone.
    vorna::test::resetServices();
    return result;
}
