#pragma once

// Shared set-up of the start-up tests: the real services, registered as the program does, with
// a fresh data directory and the store API pointed at a loopback server.

#include "core/Deployment.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include "model/AlbumModel.h"
#include "persistence/KeyValueStore.h"
#include "app/ServicesBindings.h"
#include "wire/WireRecords.h"

#include "AlbumBuilder.h"
#include "RecordingDialogs.h"
#include "ServiceFixture.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QStringList>


namespace vorna::test {

inline void resetServices(const TestHttpServer& server, const QString& dataDirName)
{
    resetServices();
    supportDirectoryPath = testHome() + QLatin1Char('/') + dataDirName;
    QDir(supportDirectoryPath).removeRecursively();
    QDir().mkpath(supportDirectoryPath);
    Deployment d = Deployment::defaults();
    d.storeApiHost = server.url();
    d.updateHost = server.url();
    d.ffmpegArchiveUrl = server.url(QStringLiteral("/ffmpeg.zip"));
    d.analyticsToken.clear();
    Deployment::setCurrent(d);
    pendingToken.reset();
    userAgent.reset();
    ServicesBindings::dependencies();
}

// A small album of `tracks` tracks as the import would build it.
inline AlbumPtr makeAlbum(const QString& id, int tracks)
{
    return AlbumBuilder(id, QStringLiteral("Album ") + id)
        .artist(QStringLiteral("Artist"))
        .genre(QStringLiteral("Rock"))
        .baseFolder(testHome())
        .tracks(tracks)
        .build();
}

}  // namespace vorna::test
