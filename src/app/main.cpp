// The entry sequence: deployment settings, logging, data directory, then the services.

#include "core/Deployment.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "core/TokenUrl.h"
#include "platform/PlatformQt.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(vorna::kCompanyName));
    QCoreApplication::setApplicationName(QString::fromLatin1(vorna::kProductName));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNA_VERSION));

    try {
        vorna::Deployment::setCurrent(vorna::Deployment::load());
    } catch (const vorna::DeploymentError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }

    const QString dataDir = vorna::applicationDataDirectory();
    vorna::initLogger(dataDir);
    vorna::supportDirectoryPath = dataDir;

    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty())
        vorna::pendingToken = vorna::getTokenFromUrl(args.first());

    auto log = vorna::getLogger(QStringLiteral("Main"));
    log->info("Data directory: {}", dataDir);
    log->info("Store API: {}", vorna::Deployment::current().storeApiBase());
    return 0;
}
