// Turning a purchase token into albums of the awaiting list, and the two store requests.

#include "download/DownloadServiceImpl.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "model/AlbumModel.h"
#include "model/Settings.h"
#include "model/TrackModel.h"
#include "persistence/DatabaseService.h"
#include "store/StoreApiClient.h"

#include <QPointer>
#include <QSet>

#include <stdexcept>

namespace vorna {

namespace {

QString extensionForMimeType(const std::optional<QString>& mime)
{
    if (mime == QStringLiteral("audio/flac"))
        return QStringLiteral(".flac");
    if (mime == QStringLiteral("audio/mp3"))
        return QStringLiteral(".mp3");
    if (mime == QStringLiteral("audio/wav"))
        return QStringLiteral(".wav");
    if (mime == QStringLiteral("audio/alac"))
        return QStringLiteral(".m4a");
    return QStringLiteral(".flac");
}

std::optional<wire::Purchase> purchaseFor(const wire::Token& token, const std::optional<QString>& albumId)
{
    for (const auto& p : token.purchase)
        if (albumId && p.id == *albumId)
            return p;
    if (!token.purchase.isEmpty())
        return token.purchase.first();
    return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<QList<wire::Token>>> DownloadServiceImpl::_getPurchaseData(QStringList tokens)
{
    co_return co_await StoreApiClient::getPurchaseData(tokens);
}

QCoro::Task<std::optional<QString>> DownloadServiceImpl::getTrackToken(QStringList tokens)
{
    co_return co_await StoreApiClient::getTrackToken(tokens);
}

QCoro::Task<void> DownloadServiceImpl::updateOrderProducts(QString token)
{
    QPointer<DownloadServiceImpl> self(this);
    setIsLoading(true);
    const auto albums = co_await getPurchasedFiles(QStringList(token));
    if (!self)
        co_return;
    if (!albums) {
        setIsLoading(false);
        co_await dialogs().showDownloadingError();
        if (self)
            emit importFinished(0);
        co_return;
    }
    QSet<QString> known;
    for (const auto& a : std::as_const(awaitingList_))
        known.insert(a->id);
    int added = 0;
    for (const auto& album : *albums) {
        if (known.contains(album->id))
            continue;
        awaitingList_.append(album);
        ++added;
    }
    if (added > 0)
        emit awaitingListChanged();
    refreshListCount();
    emit importFinished(added);
    setIsLoading(false);
}

QCoro::Task<std::optional<QList<AlbumPtr>>> DownloadServiceImpl::getPurchasedFiles(QStringList tokens)
{
    QPointer<DownloadServiceImpl> self(this);
    setIsLoading(true);
    log_->trace("getPurchasedFiles");
    importFailureReason.clear();
    try {
        const auto data = co_await _getPurchaseData(tokens);
        if (!self)
            co_return std::nullopt;
        if (!data) {
            importFailureReason = QStringLiteral("the store's reply held no purchase information");
            setIsLoading(false);
            co_return std::nullopt;
        }
        if (data->isEmpty())
            importFailureReason = QStringLiteral("the store does not know this link");
        Settings* s = settingsRecord();
        if (!s || !s->defaultAudioFormat || !s->storageLocation)
            throw std::runtime_error("settings not loaded");
        const QString fmt = *s->defaultAudioFormat;
        const QString base = *s->storageLocation;

        QList<AlbumPtr> found;
        for (const auto& token : *data) {
            if (token.metadata.tracks.isEmpty()) {
                log_->error("No track detected in token");
                importFailureReason = QStringLiteral("the store's reply lists no tracks for this link");
                setIsLoading(false);
                co_return std::nullopt;
            }
            if (token.metadata.albums.isEmpty()) {
                log_->error("No audio detected in token");
                importFailureReason = QStringLiteral("the store's reply lists no albums for this link");
                setIsLoading(false);
                co_return std::nullopt;
            }
            for (const auto& album : token.metadata.albums) {
                qint64 cdCount = 1;
                for (const auto& t : token.metadata.tracks)
                    if (t.album.id == album.id)
                        cdCount = std::max(cdCount, t.trackDisc.value_or(1));
                found.append(AlbumModel::create(album, int(cdCount), fmt, base, album.goodies,
                                                purchaseFor(token, album.id)));
            }
            for (const auto& audio : token.audios) {
                const wire::Track* track = nullptr;
                for (const auto& t : token.metadata.tracks)
                    if (t.id && audio.trackId && *t.id == *audio.trackId) {
                        track = &t;
                        break;
                    }
                if (!track)
                    continue;
                AlbumPtr model;
                for (const auto& a : std::as_const(found))
                    if (track->album.id && a->vornaId == *track->album.id) {
                        model = a;
                        break;
                    }
                if (!model)
                    throw std::runtime_error("track " + QString::number(track->id.value_or(0)).toStdString()
                                             + " belongs to no album of the reply");
                QStringList names;
                for (const auto& artist : model->albumData.artists) {
                    const QString name = artist.name.value_or(QStringLiteral("null"));
                    if (!names.contains(name))
                        names.append(name);
                }
                model->tracks.append(TrackModel::create(*track, names.join(QLatin1Char(',')), audio.url,
                                                        audio.trackToken, extensionForMimeType(audio.mimeType), fmt,
                                                        model->genre, model->releaseDate,
                                                        purchaseFor(token, model->vornaId)));
            }
        }
        QList<AlbumPtr> result;
        for (const auto& a : std::as_const(found))
            if (!a->tracks.isEmpty())
                result.append(a);
        setIsLoading(false);
        co_return result;
    } catch (const std::exception& e) {
        if (self) {
            log_->error(withTrace(withError(QStringLiteral("Purchase import failed"), e)));
            const auto* storeError = dynamic_cast<const StoreError*>(&e);
            importFailureReason = storeError ? storeError->reason() : QStringLiteral("the store's reply could not be read");
            setIsLoading(false);
        }
    }
    co_return std::nullopt;
}

}  // namespace vorna
