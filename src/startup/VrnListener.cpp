#include "startup/VrnListener.h"

#include "core/Detached.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "core/Registry.h"
#include "core/TokenUrl.h"
#include "download/DownloadService.h"

namespace vorna {

void VrnListener::onProtocolUrlReceived(const QString& url)
{
    const QString token = getTokenFromUrl(url);
    pendingToken = token;
    // The lookup can throw before the download service exists; the token then stays in
    // pendingToken, which the start-up check imports.
    try {
        auto* downloads = Registry::instance().find<DownloadService>(QStringLiteral("DownloadService"));
        detached(downloads->updateOrderProducts(token), getLogger(QStringLiteral("DownloadService")),
                 QStringLiteral("Purchase import failed"));
    } catch (const std::exception& e) {
        getLogger(QStringLiteral("Services"))->error(withError(QStringLiteral("Purchase link arrived too early"), e));
    }
}

}  // namespace vorna
