#pragma once

#include "core/Dialogs.h"
#include "core/FolderPicker.h"
#include "core/Toasts.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vorna::ui {

// The seam between the services' dialogs and the window's QML: C++ asks for a dialog with
// `opened`, the dialog reports the user's answer through `answer`, and C++ closes it with
// `dismissed` once it has decided (the update offer stays open while its installer runs).
class DialogHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)

public:
    enum Kind { ConnectionError, DownloadingError, FolderNotWritable, ClearQueue, Message, Update };
    Q_ENUM(Kind)

    static DialogHost* instance();
    static DialogHost* create(QQmlEngine*, QJSEngine*);

    // Opens a dialog and completes with the user's answer; the dialog is closed by then.
    QCoro::Task<bool> ask(Kind kind, QString title = {}, QString text = {});
    // Opens the update offer; `install` runs on OK, and the offer stays open when it fails.
    QCoro::Task<void> offerUpdate(QString version, std::function<QCoro::Task<bool>()> install);

    // From QML: the user pressed a button (true: the confirming one) or clicked outside.
    Q_INVOKABLE void answer(int id, bool result);

    int openCount() const { return openIds_.size(); }
    bool updating() const { return updating_; }

signals:
    void opened(int id, vorna::ui::DialogHost::Kind kind, const QString& title, const QString& text);
    void dismissed(int id);
    void answered(int id, bool result);
    void openCountChanged();
    void updatingChanged();

private:
    DialogHost() = default;
    int open(Kind kind, const QString& title, const QString& text);
    void dismiss(int id);
    QCoro::Task<bool> nextAnswer(int id);

    int nextId_ = 1;
    QList<int> openIds_;
    bool updating_ = false;
};

// The services' dialogs, shown in the window.
class WindowDialogs : public Dialogs {
public:
    QCoro::Task<bool> showConnectionError() override;
    QCoro::Task<bool> showDownloadingError() override;
    QCoro::Task<bool> showFolderNotWritableError() override;
    QCoro::Task<bool> showClearQueueDialog() override;
    QCoro::Task<bool> showMessage(const QString& title, const QString& text) override;
    QCoro::Task<void> showUpdateDialog(const QString& version, std::function<QCoro::Task<bool>()> install) override;
};

// Toasts slide in at the bottom of the window for three seconds.
class ToastHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // One per process; QML gets the same through create() (hence no public constructor).
    static ToastHost* instance();
    static ToastHost* create(QQmlEngine*, QJSEngine*);

signals:
    void toastRequested(const QString& title, const QString& text);

private:
    ToastHost() = default;
};

class WindowToasts : public Toasts {
public:
    void show(const QString& title, const QString& text) override;
};

// The platform's folder picker, opened by the window.
class FolderPickerHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // One per process; QML gets the same through create() (hence no public constructor).
    static FolderPickerHost* instance();
    static FolderPickerHost* create(QQmlEngine*, QJSEngine*);

    QCoro::Task<std::optional<QString>> pick(QString startFolder);
    // Picks asked for and not answered yet.
    int openCount() const { return openCount_; }

    // From QML: the chosen folder, or an empty address when the user cancelled.
    Q_INVOKABLE void picked(int id, const QUrl& folder);
    // From QML: no picker could be shown; the request ends as cancelled, with a WARNING.
    Q_INVOKABLE void unavailable(int id);

signals:
    void pickRequested(int id, const QUrl& startFolder);
    void pickedFolder(int id, const QString& folder, bool chosen);

private:
    FolderPickerHost() = default;
    int nextId_ = 1;
    int openCount_ = 0;
};

class WindowFolderPicker : public FolderPicker {
public:
    QCoro::Task<std::optional<QString>> pickFolder(const QString& startFolder) override;
};

// Makes the window's dialogs, toasts and folder picker the ones the services use.
void installWindowInteraction();

}  // namespace vorna::ui
