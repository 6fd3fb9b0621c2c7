#pragma once

// Albums for tests, made the way the purchase import makes them (AlbumModel::create and
// TrackModel::create from wire records), with states set afterwards. Header only: it needs the
// models, which every user links already.

#include "model/AlbumModel.h"
#include "model/GoodieModel.h"
#include "model/TrackModel.h"
#include "wire/WireRecords.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vorna::test {

class AlbumBuilder {
public:
    // An album `albumId` titled `title` by "The Band", one track, FLAC 16-bit 44.1 kHz, created
    // at 1000 ms (copies of one album need different times to get different ids).
    explicit AlbumBuilder(QString albumId, QString title = QStringLiteral("Album"))
        : albumId_(std::move(albumId)), title_(std::move(title))
    {
    }

    AlbumBuilder& tracks(int n) { trackCount_ = n; return *this; }
    AlbumBuilder& artist(QString name) { artist_ = std::move(name); return *this; }
    AlbumBuilder& baseFolder(QString folder) { base_ = std::move(folder); return *this; }
    AlbumBuilder& createdMs(qint64 ms) { createdMs_ = ms; return *this; }
    AlbumBuilder& cover(QString url) { cover_ = std::move(url); return *this; }
    AlbumBuilder& genre(QString name) { genre_ = std::move(name); return *this; }
    // The address of track n (from 1); "http://127.0.0.1:1/<n>.flac" by default.
    AlbumBuilder& trackUrl(std::function<QString(int)> url) { trackUrl_ = std::move(url); return *this; }
    // The purchase token of track n; none by default.
    AlbumBuilder& trackToken(std::function<QString(int)> token) { trackToken_ = std::move(token); return *this; }
    // States of the album, of its tracks (their count wins over tracks()) and goodies (one goodie
    // each, id 1, 2 ...). Tracks and goodies given states get a size of 100 and 7 bytes.
    AlbumBuilder& state(ProductState s) { state_ = s; return *this; }
    AlbumBuilder& trackStates(QList<ProductState> states) { trackStates_ = std::move(states); return *this; }
    AlbumBuilder& goodieStates(QList<ProductState> states) { goodieStates_ = std::move(states); return *this; }

    AlbumPtr build() const
    {
        wire::Album a;
        a.id = albumId_;
        a.title = title_;
        a.releasedAt = 1500000000;
        a.artists = {wire::Composer{artist_}};
        if (cover_)
            a.image.large = *cover_;
        a.genre.name = genre_;
        wire::Purchase purchase;
        purchase.bitDepth = 16;
        purchase.samplingRate = 44100;
        purchase.id = albumId_;
        const int count = trackStates_ ? int(trackStates_->size()) : trackCount_;
        a.tracksCount = count;
        AlbumPtr album = AlbumModel::create(a, 1, QStringLiteral("FLAC"), base_, {}, purchase, createdMs_);
        for (int n = 1; n <= count; ++n) {
            wire::Track t;
            t.id = albumId_.size() * 1000 + n;
            t.title = QStringLiteral("Track %1").arg(n);
            t.trackDisc = 1;
            t.trackPosition = n;
            t.album.id = albumId_;
            t.performer.name = artist_;
            const QString url = trackUrl_ ? trackUrl_(n) : QStringLiteral("http://127.0.0.1:1/%1.flac").arg(n);
            const std::optional<QString> token = trackToken_ ? std::optional<QString>(trackToken_(n)) : std::nullopt;
            TrackPtr track = TrackModel::create(t, artist_, url, token, QStringLiteral(".flac"), QStringLiteral("FLAC"),
                                                album->genre, album->releaseDate, purchase);
            if (trackStates_) {
                track->currentState = trackStates_->at(n - 1);
                track->size = QStringLiteral("100");
            }
            album->tracks.append(track);
        }
        if (goodieStates_)
            for (ProductState s : *goodieStates_) {
                auto g = std::make_shared<GoodieModel>();
                g->id = album->goodies.size() + 1;
                g->currentState = s;
                g->size = QStringLiteral("7");
                album->goodies.append(g);
            }
        album->currentState = state_;
        return album;
    }

private:
    QString albumId_;
    QString title_;
    QString artist_ = QStringLiteral("The Band");
    QString base_ = QStringLiteral("/tmp/music");
    qint64 createdMs_ = 1000;
    std::optional<QString> cover_;
    QString genre_ = QStringLiteral("Jazz");
    int trackCount_ = 1;
    std::function<QString(int)> trackUrl_;
    std::function<QString(int)> trackToken_;
    ProductState state_ = ProductState::idle;
    std::optional<QList<ProductState>> trackStates_;
    std::optional<QList<ProductState>> goodieStates_;
};

}  // namespace vorna::test
