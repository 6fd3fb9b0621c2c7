// Turning a purchase token into albums of the awaiting list, and the two store requests.

#include "download/DownloadServiceImpl.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "download/DownloadManager.h"
#include "model/AlbumModel.h"
#include "persistence/DatabaseService.h"
#include "store/PurchaseImport.h"
#include "store/StoreApiClient.h"

#include <QPointer>
#include <QSet>

#include <stdexcept>

namespace vorna {

// Passes the store client's answer through unchanged; getPurchasedFiles calls it inside its try,
// so anything thrown here ends up in that catch.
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
    // The service may be destroyed while a request is awaited, so every resume checks `self`
    // before touching members.
    QPointer<DownloadServiceImpl> self(this);
    setIsLoading(true);
    // Downloads follow an import; the store's answers take long enough to ready them meanwhile.
    DownloadManager::prepareTransfers();
    // getPurchasedFiles clears the loading flag itself; nullopt here means the import failed and
    // importFailureReason says why.
    const auto albums = co_await getPurchasedFiles(QStringList(token));
    if (!self)
        co_return;
    if (!albums) {
        setIsLoading(false);
        // Loading is cleared before the awaited dialog, so it does not stay on while the dialog is
        // open.
        co_await dialogs().showDownloadingError();
        // The service can go away while the dialog waits, hence the second check.
        if (self)
            emit importFailed();
        co_return;
    }
    // Albums already awaiting are dropped by id: a reply of 3 albums, 1 of them awaiting, adds 2
    // and emits importFinished(2).
    QSet<QString> known;
    for (const auto& a : awaitingList())
        known.insert(a->id);
    QList<AlbumPtr> added;
    for (const auto& album : *albums)
        if (!known.contains(album->id))
            added.append(album);
    queue_->append(DownloadQueue::List::awaiting, added);
    refreshListCount();
    emit importFinished(int(added.size()));
    setIsLoading(false);
}

QCoro::Task<std::optional<QList<AlbumPtr>>> DownloadServiceImpl::getPurchasedFiles(QStringList tokens)
{
    QPointer<DownloadServiceImpl> self(this);
    setIsLoading(true);
    log_->trace("getPurchasedFiles");
    // Cleared first so a successful import leaves no reason from an earlier one.
    importFailureReason.clear();
    std::optional<QList<AlbumPtr>> result;
    try {
        const auto data = co_await _getPurchaseData(tokens);
        if (!self)
            co_return std::nullopt;
        if (!data) {
            importFailureReason = QStringLiteral("the store's reply held no purchase information");
        } else {
            // An empty list only records a reason and goes on; a nullopt from albumsFromPurchase
            // then replaces it.
            if (data->isEmpty())
                importFailureReason = QStringLiteral("the store does not know this link");
            Settings* s = settingsRecord();
            if (!s)
                throw std::runtime_error("settings not loaded");
            result = purchase_import::albumsFromPurchase(*data, *s, log_);
            if (!result)
                importFailureReason = QStringLiteral("the store's reply lists no tracks or no albums for this link");
        }
    } catch (const std::exception& e) {
        if (!self)
            co_return std::nullopt;
        log_->error(withTrace(withError(QStringLiteral("Purchase import failed"), e)));
        // Only a StoreError supplies its own reason; every other exception, including missing
        // settings, gets the generic text.
        const auto* storeError = dynamic_cast<const StoreError*>(&e);
        importFailureReason = storeError ? storeError->reason() : QStringLiteral("the store's reply could not be read");
        result.reset();
    }
    setIsLoading(false);
    co_return result;
}

}  // namespace vorna
