#pragma once

#include <QObject>
#include <QProcess>

namespace vorna {

// One signal for "the start of a child process has been decided", whichever way. QProcess
// reports a failed start only through errorOccurred, and its `started` and `stateChanged` are
// private signals whose last argument a queued connection (QCoro's) delivers as a null
// reference. Connect it before start(), then await `decided` while the process is Starting.
class ProcessStart : public QObject {
    Q_OBJECT
public:
    explicit ProcessStart(QProcess* process)
    {
        connect(process, &QProcess::started, this, &ProcessStart::decided);
        connect(process, &QProcess::errorOccurred, this, &ProcessStart::decided);
    }
signals:
    void decided();
};

}  // namespace vorna
