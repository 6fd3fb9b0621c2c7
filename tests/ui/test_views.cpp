// The views under Qt Quick Test, with the window's real C++ types: the dialogs are asked for
// through the same Dialogs functions the services call, and answered by clicking.

// Qt Quick Test finds the QML test files below the source tree CTest names (VORNA_SOURCE_DIR)
// rather than through a folder compiled in, so the compiler cache serves this file to any checkout.
static const char* qmlTestFolder();
#define QUICK_TEST_SOURCE_DIR qmlTestFolder()

#include "AlbumBuilder.h"
#include "DownloadFixture.h"
#include "ServiceFixture.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "TestTime.h"
#include "AccessibleProbe.h"

#include "core/Deployment.h"
#include "core/Dialogs.h"
#include "core/Registry.h"
#include "core/FolderPicker.h"
#include "core/Toasts.h"
#include "download/DownloadService.h"
#include "model/GoodieModel.h"
#include "model/ProductState.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "ui/app/MyApp.h"
#include "ui/i18n/AppLocalizations.h"
#include "ui/theme/ThemeManager.h"
#include "ui/window/DialogHost.h"
#include "ui/home/HomeController.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMetaEnum>
#include <QPointer>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>
#include <QtQuickTest>

#include <qcorotask.h>

#include <memory>
#include <optional>

// Asks the services' dialog functions and keeps what they completed with.
class DialogProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool completed READ completed NOTIFY changed)
    Q_PROPERTY(bool result READ result NOTIFY changed)
    Q_PROPERTY(int installs READ installs NOTIFY changed)
    Q_PROPERTY(QString folder READ folder NOTIFY changed)

public:
    using QObject::QObject;

    // These four values keep what the last dialog left until reset() is called; `completed` tells
    // QML that the awaited call has returned, and `result` carries its answer.
    bool completed() const { return completed_; }
    bool result() const { return result_; }
    int installs() const { return installs_; }
    QString folder() const { return folder_; }

    // QCoro tasks start at once and hand control back at their first suspension, so ask() returns
    // while the dialog is still open, and the answer arrives later through changed.
    Q_INVOKABLE void ask(int kind) { run(kind); }
    // Takes the same path as ask(), but through the generic message dialog.
    Q_INVOKABLE void message(const QString& title, const QString& text) { runMessage(title, text); }
    // The update offer; its install action completes with `installWorks`.
    Q_INVOKABLE void offerUpdate(bool installWorks) { runUpdate(installWorks); }
    // Shows the toast directly and records nothing, so neither `completed` nor changed is touched.
    Q_INVOKABLE void toast(const QString& title, const QString& text) { vorna::toasts().show(title, text); }
    // A chosen folder arrives in `folder` with `result` true; see runPick for the cancelled case.
    Q_INVOKABLE void pickFolder(const QString& start) { runPick(start); }
    // Call this before each case, so that `completed` left over from an earlier dialog cannot
    // satisfy the next wait.
    Q_INVOKABLE void reset()
    {
        completed_ = false;
        result_ = false;
        installs_ = 0;
        folder_.clear();
        emit changed();
    }

signals:
    // The one notify signal for all four properties, so any change re-reads all of them.
    void changed();

private:
    // Sets both values before the single emit, so a handler on changed never sees `completed`
    // without its `result`.
    void finish(bool result)
    {
        completed_ = true;
        result_ = result;
        emit changed();
    }

    // Any `kind` that matches none of the three DialogHost values falls through to the clear-queue
    // dialog.
    QCoro::Task<void> run(int kind)
    {
        auto& dialogs = vorna::dialogs();
        QCoro::Task<bool> asked = kind == vorna::ui::DialogHost::ConnectionError ? dialogs.showConnectionError()
                                  : kind == vorna::ui::DialogHost::DownloadingError
                                      ? dialogs.showDownloadingError()
                                  : kind == vorna::ui::DialogHost::FolderNotWritable ? dialogs.showFolderNotWritableError()
                                                                                     : dialogs.showClearQueueDialog();
        // Suspends here until the test answers the dialog by clicking in the window.
        const bool answer = co_await asked;
        finish(answer);
    }
    QCoro::Task<void> runMessage(QString title, QString text)
    {
        QCoro::Task<bool> asked = vorna::dialogs().showMessage(title, text);
        // As in run(), the result is only recorded once the message dialog has been answered.
        const bool answer = co_await asked;
        finish(answer);
    }
    // `result` always ends true here, whatever the install action returned, because finish(true)
    // runs once the update dialog is over; installs_ counts the install calls instead.
    QCoro::Task<void> runUpdate(bool installWorks)
    {
        // The install coroutine captures `this`, so it is only valid while the probe exists; it
        // bumps the count and emits changed before returning, so a test can see the install ran
        // while the dialog is still up.
        std::function<QCoro::Task<bool>()> install = [this, installWorks]() -> QCoro::Task<bool> {
            ++installs_;
            emit changed();
            co_return installWorks;
        };
        QCoro::Task<void> offered = vorna::dialogs().showUpdateDialog(QStringLiteral("9.9.9"), install);
        co_await offered;
        finish(true);
    }
    QCoro::Task<void> runPick(QString start)
    {
        QCoro::Task<std::optional<QString>> picking = vorna::folderPicker().pickFolder(start);
        const std::optional<QString> chosen = co_await picking;
        // A cancelled pick gives an empty optional, which leaves `folder` empty and `result`
        // false.
        folder_ = chosen.value_or(QString());
        finish(chosen.has_value());
    }

    bool completed_ = false;
    bool result_ = false;
    int installs_ = 0;
    QString folder_;
};


// The real services, with the loopback store, for the views that show the queue: albums are
// put into the awaiting list or the queue in the states a test names, as the services would.
class QueueFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY changed)

public:
    using QObject::QObject;
    // Stopping in the destructor also puts the window's dialogs back.
    ~QueueFixture() override { stop(); }

    bool running() const { return env_ != nullptr; }

    // Calls stop() first, so a second start() replaces the environment instead of stacking a new
    // one on top.
    Q_INVOKABLE void start(const QString& name)
    {
        stop();
        env_ = std::make_unique<vorna::test::DownloadEnv>(name);
        // The new environment brings its own server, so the cover has to be served again.
        coverServed_ = false;
        // The window's own dialogs answer, as in the program.
        vorna::ui::installWindowInteraction();
        emit changed();
    }
    // Does nothing when no environment is running, so calling stop() and then destroying the
    // fixture does no harm.
    Q_INVOKABLE void stop()
    {
        if (!env_)
            return;
        env_.reset();
        // Runs after the environment is gone, so the window's dialogs come back even after
        // importSlowly installed the environment's own dialogs.
        vorna::ui::installWindowInteraction();
        emit changed();
    }

    // `n` albums waiting to be queued.
    Q_INVOKABLE void await(int n)
    {
        QList<vorna::AlbumPtr> albums;
        for (int i = 0; i < n; ++i) {
            // `made_` is shared with queue() and never reset by start(), so ids stay unique across
            // starts; for example, after three albums, await(2) makes W4 and W5.
            const int k = ++made_;
            albums << env_->makeAlbum(QStringLiteral("W%1").arg(k), QStringLiteral("Waiting %1").arg(k), 2, k);
        }
        env_->service->queue()->append(vorna::DownloadQueue::List::awaiting, albums);
        // The queue was changed directly, so the list counts are refreshed by hand.
        env_->service->refreshListCount();
    }
    Q_INVOKABLE void clearAwaiting()
    {
        env_->service->queue()->clear(vorna::DownloadQueue::List::awaiting);
        env_->service->refreshListCount();
    }

    // One album in the queue: its state and its tracks' states by name ("finished", "error"...),
    // spread over `cds` discs, with one goodie per entry of `goodies`. Returns its id.
    Q_INVOKABLE QString queue(const QString& title, const QString& state, const QStringList& trackStates, int cds = 1,
                              const QStringList& goodies = {}, const QString& artist = QStringLiteral("The Band"))
    {
        // Ids take the form Q<n> from the same counter that await() uses.
        const QString id = QStringLiteral("Q%1").arg(++made_);
        QList<vorna::ProductState> tracks;
        for (const QString& t : trackStates)
            tracks << stateOf(t);
        QList<vorna::ProductState> extras;
        for (const QString& g : goodies)
            extras << stateOf(g);
        vorna::AlbumPtr album = vorna::test::AlbumBuilder(id, title)
                                    .artist(artist)
                                    .baseFolder(env_->base)
                                    .createdMs(made_)
                                    .state(stateOf(state))
                                    .trackStates(tracks)
                                    .goodieStates(extras)
                                    .build();
        album->cdCount = cds;
        // Spreads tracks evenly over the discs with integer division; with 4 tracks and cds 2,
        // indexes 0 and 1 get disc 1 and indexes 2 and 3 get disc 2. The max() keeps the divisor
        // at least 1.
        for (int i = 0; i < album->tracks.size(); ++i)
            album->tracks[i]->trackDisc = 1 + i * cds / std::max<qsizetype>(1, album->tracks.size());
        for (int i = 0; i < album->goodies.size(); ++i)
            album->goodies[i]->description = QStringLiteral("Booklet %1").arg(i + 1);
        // The size is 100 per track, as text; 3 tracks give "300".
        album->size = QString::number(100 * album->tracks.size());
        // The album starts expanded, so the view shows its tracks.
        album->isExpanded = true;
        env_->enqueue({album});
        return album->id;
    }
    // `track` is an index into the album's track list; an unknown album id aborts the run in
    // queued().
    Q_INVOKABLE void progress(const QString& albumId, int track, double value)
    {
        const vorna::AlbumPtr album = queued(albumId);
        env_->service->queue()->notifyProgress(album, album->tracks.at(track), value);
    }
    Q_INVOKABLE void setState(const QString& albumId, const QString& state)
    {
        const vorna::AlbumPtr album = queued(albumId);
        album->currentState = stateOf(state);
        // The state is changed in place, then announced as a State change, so the views and counts
        // follow as they would for a service change.
        env_->service->queue()->notifyAlbum(album, vorna::DownloadQueue::Change::State);
        env_->service->refreshListCount();
    }
    // A cover served from loopback for a queued album; set before the page is built.
    Q_INVOKABLE void giveCover(const QString& albumId)
    {
        // The cover is served only once per environment, and every album that gets a cover shares
        // the same URL.
        if (!coverServed_) {
            // The cover is a solid-colour image, encoded to PNG in memory and served as the
            // response body.
            QImage cover(120, 120, QImage::Format_RGB32);
            cover.fill(QColor(0xc8, 0x5a, 0x3a));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            cover.save(&buffer, "PNG");
            env_->server.serve("/cover.png", vorna::test::HttpResponse::text(png));
            coverServed_ = true;
        }
        queued(albumId)->cover = env_->server.url(QStringLiteral("/cover.png"));
    }
    // Only the stored field changes; no queue notification is sent.
    Q_INVOKABLE void setExpandedStored(const QString& albumId, bool expanded) { queued(albumId)->isExpanded = expanded; }
    // The number of albums in the queue list, not in the awaiting list.
    Q_INVOKABLE int queued() const { return int(env_->service->queueList().size()); }
    Q_INVOKABLE bool isExpandedStored(const QString& albumId) const
    {
        return queued(albumId)->isExpanded;
    }
    Q_INVOKABLE int managerLimit() const { return env_->service->concurrentDownloads(); }

    // A purchase link whose data comes slowly and then not at all: the window shows the loading
    // card meanwhile, then the error (answered at once here).
    Q_INVOKABLE void importSlowly(int ms)
    {
        // The response is a 404 held back by `ms` milliseconds, so the loading card stays up for
        // that long before the error appears.
        vorna::test::HttpResponse slow = vorna::test::HttpResponse::text("gone", 404);
        slow.delayMs = ms;
        env_->server.serve("/v4/downloader/info", slow);
        // Replaces the window's dialogs with the environment's own, which answer the error without
        // a click; stop() restores the window's dialogs.
        vorna::setDialogs(env_->dialogs);
        // The task is stored so it outlives this call; calling again replaces, and so drops, the
        // previous task.
        importing_ = env_->service->updateOrderProducts(QStringLiteral("slow-token"));
    }

private:
    // Searches the queue list only; an id that is missing from it ends the whole test process
    // through qFatal.
    vorna::AlbumPtr queued(const QString& albumId) const
    {
        vorna::AlbumPtr album = env_->service->queue()->find(vorna::DownloadQueue::List::queue, albumId);
        if (!album)
            qFatal("no album %s in the queue", qPrintable(albumId));
        return album;
    }
    static vorna::ProductState stateOf(const QString& name)
    {
        // QML passes bare names such as "finished", which become "ProductState.finished" before
        // parsing.
        return vorna::productStateFromText(QStringLiteral("ProductState.") + name);
    }

    // Null means not running; most invokables use it without checking, so they must be called
    // between start() and stop().
    std::unique_ptr<vorna::test::DownloadEnv> env_;
    std::optional<QCoro::Task<void>> importing_;
    int made_ = 0;
    bool coverServed_ = false;

signals:
    void changed();
};

// The program's real services in a data folder of their own, with albums put into the awaiting
// list as the purchase import leaves them; covers and broken covers served from loopback.
class AwaitingFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY changed)

public:
    using QObject::QObject;
    // Tearing down in the destructor releases the services even if a test skipped its own
    // tearDown().
    ~AwaitingFixture() override { tearDown(); }

    // Reads 0 when no services are up.
    int awaitingCount() const { return downloads_ ? downloads_->awaitingCount() : 0; }

    // Fresh services and settings: the first-launch state and the storage location as given
    // (an empty location: a folder of the fixture's own).
    Q_INVOKABLE void setUp(bool firstLaunch, const QString& storageLocation = QString())
    {
        // tearDown() runs first, so repeated setUp() calls start from fresh services.
        tearDown();
        server_ = std::make_unique<vorna::test::TestHttpServer>();
        QImage cover(300, 300, QImage::Format_RGB32);
        cover.fill(QColor(0x3a, 0x7b, 0xc8));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        cover.save(&buffer, "PNG");
        // Three covers are served: a real PNG, an HTML body at the image path, and a 404.
        server_->serve("/cover.png", vorna::test::HttpResponse::text(png));
        server_->serve("/broken.png", vorna::test::HttpResponse::text("<html>moved</html>"));
        server_->serve("/missing.png", vorna::test::HttpResponse::text("gone", 404));

        // Every setUp() uses this same folder below the test home.
        const QString dir = vorna::test::testHome() + QStringLiteral("/awaiting-view");
        vorna::test::ServiceSetup setup;
        setup.services = {QStringLiteral("DatabaseService"), QStringLiteral("AnalitycsService"),
                          QStringLiteral("DownloadService"), QStringLiteral("AudioConvertService"),
                          QStringLiteral("TagManagerService")};
        // The store requests of the registered services go to the loopback server.
        setup.storeHost = server_->url();
        vorna::test::registerServices(dir, setup);
        auto& registry = vorna::Registry::instance();
        database_ = registry.find<vorna::DatabaseService>(QStringLiteral("DatabaseService"));
        // Blocks until the database coroutine returns the settings; the pointer is then edited in
        // place below.
        settings_ = QCoro::waitFor(database_->getSettings());
        music_ = dir + QStringLiteral("/Music");
        QDir().mkpath(music_);
        settings_->isFirstLaunch = firstLaunch;
        settings_->defaultAudioFormat = QStringLiteral("FLAC");
        // An empty location means the fixture's own Music folder.
        settings_->storageLocation = storageLocation.isEmpty() ? music_ : storageLocation;
        downloads_ = registry.find<vorna::DownloadService>(QStringLiteral("DownloadService"));
        // Forwards the service's count changes, so awaitingCount notifies QML.
        connect(downloads_, &vorna::DownloadService::countsChanged, this, &AwaitingFixture::changed);
        emit changed();
    }

    // Drops the services (the views that use them must be gone by now).
    Q_INVOKABLE void tearDown()
    {
        // Nothing to do if setUp() never ran or tearDown() already has.
        if (!downloads_ && !server_)
            return;
        // The saves the page's last actions asked for go through first: a service destroyed with
        // a save still owed leaves its callers suspended for good (LeakSanitizer at exit).
        QElapsedTimer clock;
        clock.start();
        // Runs events in slices of at most 50 ms until the service has no work in flight, giving
        // up after the scaled 10 s.
        while (downloads_ && downloads_->hasWorkInFlight() && clock.elapsed() < vorna::test::scaled(10000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (downloads_)
            disconnect(downloads_, nullptr, this, nullptr);
        downloads_ = nullptr;
        database_ = nullptr;
        settings_ = nullptr;
        // The borrowed pointers are cleared before the services are reset; the server goes last.
        vorna::test::resetServices();
        server_.reset();
    }

    // An album in the awaiting list. `shape`: title, artist, cover ("good", "broken", "missing",
    // "" or an address of its own), discs (tracks per disc, [3] by default; [] for none),
    // goodies (how many). Returns its id.
    Q_INVOKABLE QString addAlbum(const QVariantMap& shape)
    {
        // `albums_` is never reset, so ids and default titles stay unique across setUp() calls.
        const QString id = QStringLiteral("A%1").arg(++albums_);
        // The track count is the sum over the discs; [2, 3] gives 5 tracks on discs 1, 1, 2, 2, 2
        // with cdCount 2, and [] gives no tracks with cdCount 1.
        const QVariantList discs = shape.contains(QStringLiteral("discs")) ? shape.value(QStringLiteral("discs")).toList()
                                                                          : QVariantList{3};
        int total = 0;
        for (const QVariant& d : discs)
            total += d.toInt();
        vorna::test::AlbumBuilder builder(id, shape.value(QStringLiteral("title"), QStringLiteral("Album %1").arg(albums_)).toString());
        builder.tracks(total).createdMs(1000 + albums_).baseFolder(music_);
        builder.artist(shape.value(QStringLiteral("artist"), QStringLiteral("The Band")).toString());
        const QString cover = shape.value(QStringLiteral("cover"), QStringLiteral("good")).toString();
        // "good" maps to /cover.png, while "broken" and "missing" map to paths of the same name;
        // any other non-empty text is used as the address, and an empty one sets no cover.
        if (cover == QLatin1String("good") || cover == QLatin1String("broken") || cover == QLatin1String("missing"))
            builder.cover(server_->url(QStringLiteral("/%1.png").arg(cover == QLatin1String("good") ? QStringLiteral("cover") : cover)));
        else if (!cover.isEmpty())
            builder.cover(cover);
        vorna::AlbumPtr album = builder.build();
        album->cdCount = std::max<int>(1, int(discs.size()));
        int n = 0;
        for (int disc = 0; disc < discs.size(); ++disc)
            for (int t = 0; t < discs.at(disc).toInt(); ++t)
                album->tracks[n++]->trackDisc = disc + 1;
        // Goodie ids run from 1 to the given count, and only the first goodie gets a description.
        for (int g = 1; g <= shape.value(QStringLiteral("goodies")).toInt(); ++g) {
            auto goodie = std::make_shared<vorna::GoodieModel>();
            goodie->id = g;
            goodie->name = QStringLiteral("booklet-%1.pdf").arg(g);
            if (g == 1)
                goodie->description = QStringLiteral("Digital booklet");
            album->goodies << goodie;
        }
        downloads_->queue()->append(vorna::DownloadQueue::List::awaiting, {album});
        downloads_->refreshListCount();
        return album->id;
    }

    // What the services hold, for the checks.
    Q_INVOKABLE QString albumFormat(const QString& id) const
    {
        const vorna::AlbumPtr album = find(id);
        // Gives "<gone>" once the album has left the awaiting list.
        return album ? album->format.value_or(QString()) : QStringLiteral("<gone>");
    }
    Q_INVOKABLE QStringList trackFormats(const QString& id) const
    {
        QStringList out;
        if (const vorna::AlbumPtr album = find(id))
            for (const vorna::TrackPtr& t : album->tracks)
                out << t->selectedFormat.value_or(QString());
        return out;
    }
    Q_INVOKABLE QStringList trackIds(const QString& id) const
    {
        QStringList out;
        if (const vorna::AlbumPtr album = find(id))
            for (const vorna::TrackPtr& t : album->tracks)
                out << t->trackId;
        return out;
    }
    Q_INVOKABLE int goodieCount(const QString& id) const
    {
        const vorna::AlbumPtr album = find(id);
        // -1 marks an album no longer in the awaiting list, so it can be told apart from one with
        // no goodies.
        return album ? int(album->goodies.size()) : -1;
    }
    Q_INVOKABLE QString albumState(const QString& id) const
    {
        const vorna::AlbumPtr album = find(id);
        return album ? vorna::productStateName(album->currentState) : QStringLiteral("<gone>");
    }
    Q_INVOKABLE int queueCount() const { return downloads_ ? int(downloads_->queueList().size()) : 0; }
    // The settings getters give empty or false values when no setUp() has run.
    Q_INVOKABLE QString defaultFormat() const { return settings_ ? settings_->defaultAudioFormat.value_or(QString()) : QString(); }
    Q_INVOKABLE bool settingsFirstLaunch() const { return settings_ && settings_->isFirstLaunch.value_or(false); }
    Q_INVOKABLE QString storageLocation() const { return settings_ ? settings_->storageLocation.value_or(QString()) : QString(); }
    // Requests the server received for the good cover, so a test can check how often it was
    // fetched.
    Q_INVOKABLE int coverFetches() const { return server_ ? server_->requestCount("/cover.png") : 0; }
    Q_INVOKABLE int brokenFetches() const
    {
        // Counts the broken and the missing cover together.
        return server_ ? server_->requestCount("/broken.png") + server_->requestCount("/missing.png") : 0;
    }

signals:
    void changed();

private:
    // A linear search of the awaiting list only; albums moved to the queue are not found.
    vorna::AlbumPtr find(const QString& id) const
    {
        if (!downloads_)
            return {};
        for (const vorna::AlbumPtr& a : downloads_->awaitingList())
            if (a->id == id)
                return a;
        return {};
    }

    std::unique_ptr<vorna::test::TestHttpServer> server_;
    // QPointer goes null by itself if the service is destroyed elsewhere.
    QPointer<vorna::DownloadService> downloads_;
    // Borrowed from the registry and settings; cleared in tearDown() before the services are
    // reset.
    vorna::DatabaseService* database_ = nullptr;
    vorna::Settings* settings_ = nullptr;
    QString music_;
    int albums_ = 0;
};

// The start-up sequence the splash screen runs, against a loopback update feed that offers no
// newer version and with FFmpeg in place, so the real controller ends by asking for "/home".
class SplashFixture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SplashFixture() override { tearDown(); }

    Q_INVOKABLE void setUp()
    {
        tearDown();
        // A version is set only when the application has none, so the feed below can repeat it.
        if (QCoreApplication::applicationVersion().isEmpty())
            QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
        server_ = std::make_unique<vorna::test::TestHttpServer>();
        // The feed reports the running version itself, so no update counts as newer.
        server_->serve(kFeedPath, vorna::test::HttpResponse::json(
                                      "{\"version\":\"" + QCoreApplication::applicationVersion().toUtf8() +
                                      "\",\"installer\":\"" + server_->url("/installer").toUtf8() + "\"}"));
        vorna::test::ServiceSetup setup;
        setup.storeHost = server_->url();
        setup.provideFfmpeg = true;
        vorna::test::registerServices(vorna::test::testHome() + QStringLiteral("/splash-view"), setup);
        vorna::Deployment deployment = vorna::Deployment::current();
        deployment.updateHost = server_->url();
        // The update check goes to the loopback server through the current Deployment.
        vorna::Deployment::setCurrent(deployment);
    }

    // Does nothing unless setUp() has run.
    Q_INVOKABLE void tearDown()
    {
        if (!server_)
            return;
        vorna::test::resetServices();
        server_.reset();
    }

    Q_INVOKABLE int feedRequests() const { return server_ ? server_->requestCount(kFeedPath) : 0; }
    Q_INVOKABLE bool controllerRegistered() const
    {
        // Whether the splash controller is still registered under this name.
        return vorna::Registry::instance().isRegistered(QStringLiteral("SplashController"));
    }
    Q_INVOKABLE void setDark(bool dark)
    {
        // Switches the palette through the same theme object the window reads.
        vorna::ui::theme().setTheme(dark ? vorna::ThemeMode::dark : vorna::ThemeMode::light);
    }

private:
    static constexpr auto kFeedPath = "/downloader/updates/check/linux/updates.json";
    std::unique_ptr<vorna::test::TestHttpServer> server_;
};

// Switches the interface language the way the settings screen does.
class LocaleProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE bool setLocale(const QString& language, const QString& country)
    {
        // Passes on whatever AppLocalizations::setLocale returns.
        return vorna::AppLocalizations::instance().setLocale(language, country);
    }
};

// The object handed to QUICK_TEST_MAIN_WITH_SETUP; its qmlEngineAvailable slot prepares each
// engine before the QML tests load.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // The engine gets the same setup as the program's, and the window's dialogs answer.
        vorna::ui::setUpEngine(*engine);
        vorna::ui::installWindowInteraction();
        // The probes and fixtures are registered under the VornaTest 1.0 module for the QML tests
        // to import.
        qmlRegisterType<DialogProbe>("VornaTest", 1, 0, "DialogProbe");
        qmlRegisterType<AccessibleProbe>("VornaTest", 1, 0, "AccessibleProbe");
        qmlRegisterType<QueueFixture>("VornaTest", 1, 0, "QueueFixture");
        qmlRegisterType<LocaleProbe>("VornaTest", 1, 0, "LocaleProbe");
        qmlRegisterType<AwaitingFixture>("VornaTest", 1, 0, "AwaitingFixture");
        qmlRegisterType<SplashFixture>("VornaTest", 1, 0, "SplashFixture");
    }
};

static const char* qmlTestFolder()
{
    // Static, so the pointer handed to Qt Quick Test stays valid for the whole process; encodeName
    // turns the path into the file-system encoding.
    static const QByteArray folder = QFile::encodeName(vorna::test::sourceDir() + "/tests/ui/qml");
    return folder.constData();
}

// Expands into main, with "views" as the test name and Setup as the engine hook.
QUICK_TEST_MAIN_WITH_SETUP(views, Setup)

#include "test_views.moc"
