#pragma once

// The real program and the demo store on loopback, shared by the runs through the executable.

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vorna::test {

inline QString program()
{
    return binaryDir() + "/src/vorna-downloader";
}

// The demo store on loopback, for the life of one test.
class Store {
public:
    explicit Store(const QString& name, const QStringList& extra = {})
    {
        dir_ = testHome() + "/" + name;
        QDir(dir_).removeRecursively();
        QDir().mkpath(dir_);
        process_.start(binaryDir() + "/tools/demo-store/demo-store",
                       QStringList{"--dir", dir_ + "/store", "--deployment", deployment()} + extra);
        if (!process_.waitForStarted(10000))
            qFatal("demo-store did not start");
        QElapsedTimer t;
        t.start();
        while (!process_.canReadLine() && t.elapsed() < 120000)
            process_.waitForReadyRead(500);
        ready_ = process_.readLine().startsWith("ready ");
    }
    ~Store()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    bool ready() const { return ready_; }
    QString deployment() const { return dir_ + "/deploy.json"; }
    QString dir() const { return dir_; }

private:
    QString dir_;
    QProcess process_;
    bool ready_ = false;
};

}  // namespace vorna::test
