// The entry sequence: deployment settings, single instance, scheme registration, logging, data
// directory, pending token, the window, crash reports, services; then the root view runs the
// start-up sequence in the window, or, with --headless, the downloads run without one.

#include "core/Deployment.h"
#include "core/Detached.h"
#include "crash/CrashReporter.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "core/NetworkAccess.h"
#include "core/Registry.h"
#include "core/TokenUrl.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/PlatformQt.h"
#include "app/HeadlessRunner.h"
#include "app/ServicesBindings.h"
#include "startup/SingleInstance.h"
#include "startup/VrnListener.h"
#include "ui/i18n/AppLocalizations.h"
#include "ui/app/MyApp.h"
#include "ui/app/Navigator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

void printError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

void printOut(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
}

#if defined(Q_OS_UNIX)
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(g_signalPipe[0], &byte, 1);
}

// SIGINT and SIGTERM reach the event loop through a socket pair, where stopping cleanly is safe.
void watchStopSignals(QObject* context, std::function<void()> onStop)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, onStop = std::move(onStop)] {
        char byte;
        [[maybe_unused]] auto got = ::read(g_signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        onStop();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    const bool window = vorna::ui::wantsWindow(argc, argv);
    QString noDisplay;
    const std::unique_ptr<QCoreApplication> application = vorna::ui::createApplication(argc, argv, window, &noDisplay);
    if (!application) {
        printError(noDisplay);
        return 2;
    }
    QCoreApplication& app = *application;
    QCoreApplication::setOrganizationName(QString::fromLatin1(vorna::kCompanyName));
    QCoreApplication::setApplicationName(QString::fromLatin1(vorna::kProductName));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNA_VERSION));

    vorna::CommandLine commandLine = vorna::CommandLine::parse(app.arguments().mid(1));
    if (commandLine.help) {
        printOut(vorna::CommandLine::usage(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        return 0;
    }
    if (commandLine.version) {
        printOut(QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
        return 0;
    }

    try {
        vorna::Deployment::setCurrent(vorna::Deployment::load());
    } catch (const vorna::DeploymentError& e) {
        printError(QString::fromUtf8(e.what()));
        return 2;
    }

    if (!commandLine.validate()) {
        printError(commandLine.error);
        return 2;
    }

    // Without its data folder the program has nowhere to keep its queue, log and tools: stop
    // here rather than work relative to wherever it was started.
    QString dataError;
    const QString dataDir = vorna::applicationDataDirectory(&dataError);
    if (dataDir.isEmpty()) {
        printError(QStringLiteral("Cannot start: %1.").arg(dataError));
        return 2;
    }

    // A later start hands its link to the running instance and leaves. The link is a purchase
    // secret: it goes only to an instance of the same user, in a place only that user reaches.
    QString instanceError;
    vorna::SingleInstance instance(vorna::SingleInstance::defaultServerName(dataDir, &instanceError));
    if (instance.serverName().isEmpty()) {
        printError(QStringLiteral("Cannot start: no private place for the instance socket: %1.").arg(instanceError));
        return 1;
    }
    if (instance.sendToRunning(commandLine.url.value_or(QString())))
        return 0;
    if (!instance.refusedReason().isEmpty()) {
        printError(QStringLiteral("Cannot start: %1; the link was not handed over.").arg(instance.refusedReason()));
        return 1;
    }
    if (!instance.listen()) {
        printError(QStringLiteral("Another instance is starting; try again."));
        return 1;
    }
    // The window's views compile on the engine's own thread while the rest of the start runs.
    std::unique_ptr<vorna::ui::MyApp> myApp;
    if (window) {
        myApp = std::make_unique<vorna::ui::MyApp>();
        myApp->startCompiling();
    }
    QObject::connect(&instance, &vorna::SingleInstance::messageReceived, [](const QString& url) {
        if (!url.isEmpty())
            vorna::VrnListener::onProtocolUrlReceived(url);
    });

    std::string schemeError;
    if (!vorna::platform::current().registerUrlScheme("vrndl", QCoreApplication::applicationFilePath().toStdString(),
                                                      schemeError)) {
        printError(QStringLiteral("The vrndl scheme cannot be registered: %1").arg(QString::fromStdString(schemeError)));
        return 1;
    }

    vorna::initLogger(dataDir);
    // Headless on a terminal, the progress bars are the output: records below WARNING stay in
    // the log file unless asked for.
    if (commandLine.headless && !commandLine.verbose)
        vorna::setStandardOutputLevel(vorna::level::warning);
    vorna::supportDirectoryPath = dataDir;
    // With a long queue the store file is tens of megabytes: it is parsed, and the queue read
    // from it, while the window is being built; the store is taken below, the queue by the
    // start-up check.
    vorna::DatabaseServiceImpl::readAhead(dataDir);
    // The stored language chooses the texts as soon as the settings are read.
    vorna::installLocaleHook();

    if (commandLine.url)
        vorna::pendingToken = vorna::getTokenFromUrl(*commandLine.url);

    if (myApp && !myApp->prepare())
        return 1;

    // Taken before the start is recorded, so that what the store reports on a damaged file
    // stands before that record, as it always did.
    vorna::KeyValueStore::open(dataDir, QStringLiteral("downloader"));

    // Nothing starts without a configured address; records at INFO and above become reports.
    const auto crashReporter =
        vorna::setupCrashReporting(vorna::Deployment::current().crashReportDsn, QCoreApplication::applicationVersion());

    auto log = vorna::getLogger(QStringLiteral("Main"));
    // FINER: with a crash-report address, records at INFO and above become events, and a start
    // is not one.
    log->debug("Starting {} {} (data in {})", QCoreApplication::applicationName(),
              QCoreApplication::applicationVersion(), dataDir);

    vorna::ServicesBindings::dependencies();

    if (myApp) {
        myApp->run();
#if defined(Q_OS_UNIX)
        watchStopSignals(&app, [] { vorna::ui::WindowManager::instance()->close(); });
#endif
    } else {
        auto dialogs = std::make_shared<vorna::HeadlessDialogs>();
        vorna::setDialogs(dialogs);
        auto* runner = new vorna::HeadlessRunner(commandLine, dialogs, &app);
        QObject::connect(runner, &vorna::HeadlessRunner::finished, &app, [](int code) { QCoreApplication::exit(code); });
#if defined(Q_OS_UNIX)
        watchStopSignals(&app, [runner, log] {
            vorna::detached(runner->interrupt(), log, QStringLiteral("Interrupted run not saved"),
                            [] { QCoreApplication::exit(130); });
        });
#endif
        QMetaObject::invokeMethod(runner, [runner, log] {
            vorna::detached(runner->run(), log, QStringLiteral("Headless run failed"), [] { QCoreApplication::exit(1); });
        }, Qt::QueuedConnection);
    }

    const int code = app.exec();
    vorna::NetworkAccess::settleBeforeExit();  // before the clients take their managers with them
    myApp.reset();  // the views and their controllers go before the services
    vorna::Registry::instance().clear();
    vorna::KeyValueStore::closeAll();  // writes what the last turn of the loop left pending
    return code;
}
