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

#include "RecordingDialogs.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace vorna::test {

inline void resetServices(const TestHttpServer& server, const QString& dataDirName)
{
    Registry::instance().clear();
    KeyValueStore::closeAll();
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
    nlohmann::ordered_json album = {{"id", id.toStdString()}, {"title", "Album " + id.toStdString()},
                                    {"image", {{"large", nullptr}}},
                                    {"artists", nlohmann::ordered_json::array({{{"name", "Artist"}}})},
                                    {"genre", {{"name", "Rock"}, {"path", nlohmann::ordered_json::array()}}},
                                    {"goodies", nlohmann::ordered_json::array()}};
    AlbumPtr model = AlbumModel::create(wire::Album::fromJson(album), 1, QStringLiteral("FLAC"), testHome(), {}, std::nullopt);
    for (int i = 1; i <= tracks; ++i) {
        nlohmann::ordered_json track = {{"id", i}, {"title", "Track " + std::to_string(i)}, {"track_position", i},
                                        {"album", {{"id", id.toStdString()}}}, {"composer", nlohmann::ordered_json::object()},
                                        {"performer", nlohmann::ordered_json::object()}};
        model->tracks << TrackModel::create(wire::Track::fromJson(track), QStringLiteral("Artist"),
                                            QStringLiteral("http://127.0.0.1:1/%1.flac").arg(i), std::nullopt,
                                            QStringLiteral(".flac"), QStringLiteral("FLAC"), std::nullopt, std::nullopt,
                                            std::nullopt);
    }
    return model;
}

}  // namespace vorna::test
