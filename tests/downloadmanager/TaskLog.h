#pragma once

#include "download/DownloadManager.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace vorna::test {

// Records every task the manager announces and every value its observable state takes, so
// tests can check start order and state sequences after the tasks themselves are gone.
class TaskLog {
public:
    struct Entry {
        DownloadJobPtr job;
        QPointer<DownloadTask> task;
        QList<DownloadState> states;
        qsizetype activeAtStart = 0;   // tasks in the active list when this one was announced
        int endedBefore = 0;           // tasks that had ended by then
    };

    explicit TaskLog(DownloadManager& manager)
    {
        QObject::connect(&manager, &DownloadManager::taskStarted, &context_, [this, &manager](DownloadTask* task) {
            const qsizetype index = entries.size();
            entries.append(Entry{task->job(), task, {}, manager.activeTasks().size(), ended_});
            QObject::connect(task, &DownloadTask::stateChanged, &context_, [this, index](DownloadState s) {
                entries[index].states.append(s);
                if (s == DownloadState::finished || s == DownloadState::failed || s == DownloadState::canceled)
                    ++ended_;
            });
        });
    }

    QList<Entry> entries;

    // File names of the started jobs, in start order.
    QStringList started() const
    {
        QStringList names;
        for (const auto& e : entries)
            names << QFileInfo(e.job->path).fileName();
        return names;
    }

    QStringList states(qsizetype index) const
    {
        QStringList names;
        for (DownloadState s : entries.value(index).states)
            names << QString::fromLatin1(downloadStateName(s));
        return names;
    }

    QString last(qsizetype index) const { return states(index).value(states(index).size() - 1); }

    int ended() const { return ended_; }

private:
    QObject context_;
    int ended_ = 0;
};

inline DownloadJobPtr trackJob(const QString& url, const QString& path, const QString& id = QStringLiteral("t"))
{
    return makeDownloadJob(url, path, DownloadType::track, nullptr, id);
}

}  // namespace vorna::test
