#include "startup/VrnListener.h"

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
    try {
        auto* downloads = Registry::instance().find<DownloadService>(QStringLiteral("DownloadService"));
        downloads->updateOrderProducts(token);
    } catch (const std::exception& e) {
        getLogger(QStringLiteral("Services"))->error(withError(QStringLiteral("Purchase link arrived too early"), e));
    }
}

}  // namespace vorna
