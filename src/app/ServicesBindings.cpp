/*
 * Registers a factory for each service in the Registry under a string key; no service is built
 * here. Lookups elsewhere use the same strings, as HeadlessRunner does with "DownloadService", so
 * a key changed here must change there too.
 */
#include "app/ServicesBindings.h"

#include "analytics/AnalitycsServiceImpl.h"
#include "analytics/MixpanelClient.h"  // AnalitycsServiceImpl.h holds it in an inline check
#include "convert/AudioConvertServiceImpl.h"
#include "core/Logger.h"
#include "core/Registry.h"
#include "download/DownloadServiceImpl.h"
#include "persistence/DatabaseServiceImpl.h"
#include "startup/StartupServiceImpl.h"
#include "tagging/TagManagerServiceImpl.h"

namespace vorna {

void ServicesBindings::dependencies()
{
    auto log = getLogger(QStringLiteral("Services"));
    log->trace("starting services ...");
    auto& registry = Registry::instance();
    // main calls this after logging and the key-value store are set up, and before the window or
    // the headless runner looks any service up.
    registry.lazyPut(QStringLiteral("DatabaseService"), [] { return new DatabaseServiceImpl; }, true);
    registry.lazyPut(QStringLiteral("AnalitycsService"), [] { return new AnalitycsServiceImpl; }, true);
    registry.lazyPut(QStringLiteral("DownloadService"), [] { return new DownloadServiceImpl; }, true);
    registry.lazyPut(QStringLiteral("AudioConvertService"), [] { return new AudioConvertServiceImpl; }, true);
    registry.lazyPut(QStringLiteral("TagManagerService"), [] { return new TagManagerServiceImpl; }, true);
    registry.lazyPut(QStringLiteral("StartupService"), [] { return new StartupServiceImpl; }, true);
    log->trace("All services registered...");
}

}  // namespace vorna
