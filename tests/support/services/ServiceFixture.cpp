/*
 * Builds the global service registry for a test. It clears earlier services and open stores,
 * prepares the data folder, optionally sets a store host and an ffmpeg folder, and registers lazy
 * factories for the chosen services. RecordingAnalytics takes the place of the analytics service
 * when recording is requested, and recordedAnalytics() looks it up again under the same name.
 */
#include "ServiceFixture.h"

#include "RecordingAnalytics.h"

#include "analytics/AnalitycsServiceImpl.h"
#include "analytics/MixpanelClient.h"
#include "convert/AudioConvertServiceImpl.h"
#include "core/Deployment.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include "download/DownloadServiceImpl.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"
#include "startup/StartupServiceImpl.h"
#include "tagging/TagManagerServiceImpl.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace vorna::test {

void resetServices()
{
    // Services and key-value stores from an earlier test are dropped, so none of their state leaks
    // into the next setup.
    Registry::instance().clear();
    KeyValueStore::closeAll();
}

QString taggerAssetPath()
{
    return binaryDir() + QStringLiteral("/src/assets/tools/id3-tag-cli");
}

void provideFfmpeg(const QString& dataDir)
{
    // The ffmpeg tools are placed in the folder layout the deployment expects inside the data
    // folder, using its archive top folder name.
    const QString bin = dataDir + QStringLiteral("/Vorna Downloader/ffmpeg/")
        + Deployment::current().ffmpegArchiveTopFolder + QStringLiteral("/bin");
    QDir().mkpath(bin);
    // Symbolic links to the system binaries stand in for an unpacked ffmpeg download.
    QFile::link(QStringLiteral("/usr/bin/ffmpeg"), bin + QStringLiteral("/ffmpeg"));
    QFile::link(QStringLiteral("/usr/bin/ffprobe"), bin + QStringLiteral("/ffprobe"));
}

void registerServices(const QString& dataDir, const ServiceSetup& setup)
{
    // The reset runs before the data folder is deleted, so no open store still holds files there.
    resetServices();
    if (setup.freshDataDir)
        QDir(dataDir).removeRecursively();
    QDir().mkpath(dataDir);
    // The global support path must point at dataDir before any service is created, because the
    // factories run lazily later.
    supportDirectoryPath = dataDir;
    if (!setup.storeHost.isEmpty()) {
        Deployment deployment = Deployment::defaults();
        deployment.storeApiHost = setup.storeHost;
        Deployment::setCurrent(deployment);
    }
    if (setup.provideFfmpeg)
        provideFfmpeg(dataDir);

    const QStringList all{QStringLiteral("DatabaseService"), QStringLiteral("AnalitycsService"),
                          QStringLiteral("DownloadService"), QStringLiteral("AudioConvertService"),
                          QStringLiteral("TagManagerService"), QStringLiteral("StartupService")};
    auto& registry = Registry::instance();
    for (const QString& name : all) {
        // An empty service list registers all six; otherwise only the names listed are registered.
        if (!setup.services.isEmpty() && !setup.services.contains(name))
            continue;
        Registry::Factory factory;
        if (name == QLatin1String("DatabaseService"))
            factory = [] { return new DatabaseServiceImpl; };
        else if (name == QLatin1String("AnalitycsService") && setup.recordAnalytics)
            factory = [] { return new RecordingAnalytics; };
        else if (name == QLatin1String("AnalitycsService"))
            factory = [] { return new AnalitycsServiceImpl; };
        else if (name == QLatin1String("DownloadService"))
            factory = [] { return new DownloadServiceImpl; };
        else if (name == QLatin1String("AudioConvertService"))
            factory = [] { return new AudioConvertServiceImpl; };
        else if (name == QLatin1String("TagManagerService"))
            factory = [] {
                auto* tagger = new TagManagerServiceImpl;
                tagger->setAssetPath(taggerAssetPath());
                return tagger;
            };
        else
            factory = [] { return new StartupServiceImpl; };
        // Nothing is built yet: each factory runs on first lookup, and recreatable is passed
        // through to the registry.
        registry.lazyPut(name, factory, setup.recreatable);
    }
}

RecordingAnalytics* recordedAnalytics()
{
    return Registry::instance().find<RecordingAnalytics>(QStringLiteral("AnalitycsService"));
}

}  // namespace vorna::test
