#pragma once

#include "core/Logger.h"
#include "startup/StartupService.h"

namespace vorna {

class DatabaseService;
class DownloadService;

class StartupServiceImpl : public StartupService {
    Q_OBJECT
public:
    // Looks up the database and the download services (building them on first use).
    StartupServiceImpl();

    QCoro::Task<bool> startupCheck() override;

    // Removes the ".partial" files directly inside `folder` (not in its sub-folders).
    QCoro::Task<void> deletePartialFiles(QString folder);

private:
    DatabaseService* database_;
    DownloadService* downloads_;
    Logger log_;
};

}  // namespace vorna
