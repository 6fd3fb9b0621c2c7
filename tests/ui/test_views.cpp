// The views under Qt Quick Test, with the window's real C++ types: the dialogs are asked for
// through the same Dialogs functions the services call, and answered by clicking.

#include "core/Dialogs.h"
#include "core/FolderPicker.h"
#include "core/Toasts.h"
#include "ui/app/MyApp.h"
#include "ui/i18n/AppLocalizations.h"
#include "ui/window/DialogHost.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>
#include <QtQuickTest>

#include <qcorotask.h>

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

    bool completed() const { return completed_; }
    bool result() const { return result_; }
    int installs() const { return installs_; }
    QString folder() const { return folder_; }

    Q_INVOKABLE void ask(int kind) { run(kind); }
    Q_INVOKABLE void message(const QString& title, const QString& text) { runMessage(title, text); }
    // The update offer; its install action completes with `installWorks`.
    Q_INVOKABLE void offerUpdate(bool installWorks) { runUpdate(installWorks); }
    Q_INVOKABLE void toast(const QString& title, const QString& text) { vorna::toasts().show(title, text); }
    Q_INVOKABLE void pickFolder(const QString& start) { runPick(start); }
    Q_INVOKABLE void reset()
    {
        completed_ = false;
        result_ = false;
        installs_ = 0;
        folder_.clear();
        emit changed();
    }

signals:
    void changed();

private:
    void finish(bool result)
    {
        completed_ = true;
        result_ = result;
        emit changed();
    }

    QCoro::Task<void> run(int kind)
    {
        auto& dialogs = vorna::dialogs();
        QCoro::Task<bool> asked = kind == vorna::ui::DialogHost::ConnectionError ? dialogs.showConnectionError()
                                  : kind == vorna::ui::DialogHost::DownloadingError
                                      ? dialogs.showDownloadingError()
                                  : kind == vorna::ui::DialogHost::FolderNotWritable ? dialogs.showFolderNotWritableError()
                                                                                     : dialogs.showClearQueueDialog();
        const bool answer = co_await asked;
        finish(answer);
    }
    QCoro::Task<void> runMessage(QString title, QString text)
    {
        QCoro::Task<bool> asked = vorna::dialogs().showMessage(title, text);
        const bool answer = co_await asked;
        finish(answer);
    }
    QCoro::Task<void> runUpdate(bool installWorks)
    {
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
        folder_ = chosen.value_or(QString());
        finish(chosen.has_value());
    }

    bool completed_ = false;
    bool result_ = false;
    int installs_ = 0;
    QString folder_;
};

// Switches the interface language the way the settings screen does.
class LocaleProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE bool setLocale(const QString& language, const QString& country)
    {
        return vorna::AppLocalizations::instance().setLocale(language, country);
    }
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        vorna::ui::setUpEngine(*engine);
        vorna::ui::installWindowInteraction();
        qmlRegisterType<DialogProbe>("VornaTest", 1, 0, "DialogProbe");
        qmlRegisterType<LocaleProbe>("VornaTest", 1, 0, "LocaleProbe");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)

#include "test_views.moc"
