// The store's purchase-info reply: the body of GET /downloader/info, read strictly into the wire
// records, then turned into album and track models as the import does, and written back the way
// the queue keeps them.

#include "FuzzSupport.h"

#include "model/AlbumModel.h"
#include "model/ModelError.h"
#include "model/TrackModel.h"
#include "store/StoreApiClient.h"
#include "wire/WireRecords.h"

using namespace vorna;
using vorna::fuzz::check;
using vorna::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<wire::Token> tokens;
    try {
        tokens = StoreApiClient::readPurchaseReply(fuzz::bytes(data, size));
    } catch (const StoreError& e) {
        check(e.kind() == StoreError::Kind::Body, "a bad body must be a Body error", QString::fromUtf8(e.what()));
        return 0;
    }

    // The records live on inside the models and the store file: what was read must read back the
    // same from what we write.
    nlohmann::ordered_json written = nlohmann::ordered_json::array();
    for (const auto& token : tokens)
        written.push_back(token.toJson());
    QList<wire::Token> again;
    try {
        again = wire::readPurchaseDocument(written);
    } catch (const wire::WireError& e) {
        fail("records we wrote are not readable", e.what());
    }
    check(again == tokens, "records changed on their way through our own writing", QString::fromStdString(written.dump()));

    for (const auto& token : tokens) {
        const std::optional<wire::Purchase> purchase =
            token.purchase.isEmpty() ? std::nullopt : std::optional<wire::Purchase>(token.purchase.first());
        for (const auto& album : token.metadata.albums) {
            AlbumPtr model;
            try {
                model = AlbumModel::create(album, 1, QStringLiteral("FLAC"), QStringLiteral("/music"), album.goodies,
                                           purchase, 1700000000000);
            } catch (const ModelError&) {
                continue;
            }
            for (const auto& track : token.metadata.tracks) {
                try {
                    model->tracks.append(TrackModel::create(track, model->artist.value_or(QString()), std::nullopt,
                                                            std::nullopt, QStringLiteral(".flac"), QStringLiteral("FLAC"),
                                                            model->genre, model->releaseDate, purchase));
                } catch (const ModelError&) {
                }
            }
            // The queue keeps each album as its JSON text; it must come back as it went.
            const QString text = model->toJson();
            AlbumPtr back;
            try {
                back = AlbumModel::fromJson(text);
            } catch (const ModelError& e) {
                fail("an album we wrote is not readable", QString::fromUtf8(e.what()) + QLatin1Char('\n') + text);
            }
            check(back->toJson() == text, "an album changed on its way through the queue's text", text);
        }
    }
    return 0;
}
