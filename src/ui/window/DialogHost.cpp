/*
 * Connects coroutine-based service requests to QML through three process-wide singleton QObjects:
 * signals go out to QML, and Q_INVOKABLE calls come back. Each dialog or folder-pick request gets
 * an increasing integer id. A coroutine then waits on the reply signal, skipping replies that
 * carry other ids, until its own id answers. DialogHost also tracks open ids, so QML can close a
 * dialog when it is dismissed. The Window* classes forward the service interfaces to these
 * singletons, and installWindowInteraction registers them.
 */
#include "ui/window/DialogHost.h"

#include "core/Logger.h"

#include <QDir>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QJSEngine>

#include <qcorosignal.h>

#include <tuple>

namespace vorna::ui {

DialogHost* DialogHost::instance()
{
    static DialogHost* host = new DialogHost;  // lives to the end of the process
    return host;
}

DialogHost* DialogHost::create(QQmlEngine*, QJSEngine*)
{
    // QML receives the same object as instance(); CppOwnership stops the JS engine's garbage
    // collector from deleting it.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

int DialogHost::open(Kind kind, const QString& title, const QString& text)
{
    // Ids start at 1 and are never reused, so a late answer for a closed dialog cannot resume a
    // newer one.
    const int id = nextId_++;
    openIds_.append(id);
    getLogger(QStringLiteral("Dialogs"))
        ->debug("opened {}", QMetaEnum::fromType<Kind>().valueToKey(kind));
    emit openCountChanged();
    emit opened(id, kind, title, text);
    return id;
}

void DialogHost::dismiss(int id)
{
    // An unknown or already dismissed id emits nothing, so a repeated dismiss leaves openCount
    // unchanged.
    if (!openIds_.removeOne(id))
        return;
    emit dismissed(id);
    emit openCountChanged();
}

void DialogHost::answer(int id, bool result)
{
    // Answers for ids no longer open are dropped, so a click after dismissal resumes nothing.
    if (openIds_.contains(id))
        emit answered(id, result);
}

QCoro::Task<bool> DialogHost::nextAnswer(int id)
{
    // Each pass awaits one emission of answered. An answer for another id (for example 3 while
    // waiting on 5) is ignored, and the loop waits again.
    for (;;) {
        // Named: g++ 12 may destroy temporaries of a co_await expression twice.
        auto next = qCoro(this, &DialogHost::answered);
        const std::tuple<int, bool> got = co_await next;
        if (std::get<0>(got) == id)
            co_return std::get<1>(got);
    }
}

QCoro::Task<bool> DialogHost::ask(Kind kind, QString title, QString text)
{
    const int id = open(kind, title, text);
    QCoro::Task<bool> waiting = nextAnswer(id);
    const bool result = co_await waiting;
    // The dialog is dismissed only after its answer arrives, which is why ask can promise it is
    // closed on completion.
    dismiss(id);
    co_return result;
}

QCoro::Task<void> DialogHost::offerUpdate(QString version, std::function<QCoro::Task<bool>()> install)
{
    const int id = open(Update, version, QString());
    for (;;) {
        QCoro::Task<bool> waiting = nextAnswer(id);
        const bool accepted = co_await waiting;
        if (!accepted)
            break;
        if (updating_)
            continue;  // OK pressed again while the installer is on its way
        // QML reads updating_ to show progress. It is set before install starts and cleared
        // whatever install returns.
        updating_ = true;
        emit updatingChanged();
        QCoro::Task<bool> installing = install();
        const bool installed = co_await installing;
        updating_ = false;
        emit updatingChanged();
        // For example, if install returns false, the loop waits on the same id again: OK retries
        // install, and Cancel (false) breaks out and dismisses.
        if (installed)
            break;
        // Not verified or not fetched: the offer stays open, Cancel still goes on with the start.
    }
    dismiss(id);
}

QCoro::Task<bool> WindowDialogs::showConnectionError()
{
    // Title and text stay empty; the kind alone tells QML which dialog to show.
    QCoro::Task<bool> pending = DialogHost::instance()->ask(DialogHost::ConnectionError);
    co_return co_await pending;
}

QCoro::Task<bool> WindowDialogs::showDownloadingError()
{
    QCoro::Task<bool> pending = DialogHost::instance()->ask(DialogHost::DownloadingError);
    co_return co_await pending;
}

QCoro::Task<bool> WindowDialogs::showFolderNotWritableError()
{
    QCoro::Task<bool> pending = DialogHost::instance()->ask(DialogHost::FolderNotWritable);
    co_return co_await pending;
}

QCoro::Task<bool> WindowDialogs::showClearQueueDialog()
{
    QCoro::Task<bool> pending = DialogHost::instance()->ask(DialogHost::ClearQueue);
    co_return co_await pending;
}

QCoro::Task<bool> WindowDialogs::showMessage(const QString& title, const QString& text)
{
    QCoro::Task<bool> pending = DialogHost::instance()->ask(DialogHost::Message, title, text);
    co_return co_await pending;
}

QCoro::Task<void> WindowDialogs::showUpdateDialog(const QString& version, std::function<QCoro::Task<bool>()> install)
{
    QCoro::Task<void> pending = DialogHost::instance()->offerUpdate(version, std::move(install));
    co_await pending;
}

ToastHost* ToastHost::instance()
{
    static ToastHost* host = new ToastHost;
    return host;
}

ToastHost* ToastHost::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void WindowToasts::show(const QString& title, const QString& text)
{
    getLogger(QStringLiteral("Toasts"))->debug("{}: {}", title, text);
    emit ToastHost::instance()->toastRequested(title, text);
}

FolderPickerHost* FolderPickerHost::instance()
{
    static FolderPickerHost* host = new FolderPickerHost;
    return host;
}

FolderPickerHost* FolderPickerHost::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void FolderPickerHost::picked(int id, const QUrl& folder)
{
    // Only a valid local-file URL counts as chosen. A cancel sends an empty URL, which yields an
    // empty string and chosen false.
    const bool chosen = folder.isValid() && folder.isLocalFile();
    emit pickedFolder(id, chosen ? QDir::fromNativeSeparators(folder.toLocalFile()) : QString(), chosen);
}

void FolderPickerHost::unavailable(int id)
{
    getLogger(QStringLiteral("FolderPicker"))->warn("No folder picker can be shown");
    emit pickedFolder(id, QString(), false);
}

QCoro::Task<std::optional<QString>> FolderPickerHost::pick(QString startFolder)
{
    const int id = nextId_++;
    ++openCount_;
    // The guard decrements openCount_ on every co_return, and also if the coroutine is destroyed
    // while still waiting.
    const auto answered = qScopeGuard([this] { --openCount_; });
    // An empty start folder is sent as an empty QUrl rather than a file URL.
    emit pickRequested(id, startFolder.isEmpty() ? QUrl() : QUrl::fromLocalFile(startFolder));
    for (;;) {
        auto next = qCoro(this, &FolderPickerHost::pickedFolder);
        const std::tuple<int, QString, bool> got = co_await next;
        // Replies for other pick requests are skipped, so concurrent picks each get their own
        // folder.
        if (std::get<0>(got) != id)
            continue;
        if (!std::get<2>(got))
            co_return std::nullopt;
        co_return std::get<1>(got);
    }
}

QCoro::Task<std::optional<QString>> WindowFolderPicker::pickFolder(const QString& startFolder)
{
    QCoro::Task<std::optional<QString>> pending = FolderPickerHost::instance()->pick(startFolder);
    co_return co_await pending;
}

void installWindowInteraction()
{
    setDialogs(std::make_shared<WindowDialogs>());
    setToasts(std::make_shared<WindowToasts>());
    setFolderPicker(std::make_shared<WindowFolderPicker>());
}

}  // namespace vorna::ui
