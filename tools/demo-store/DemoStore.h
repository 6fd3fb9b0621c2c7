#pragma once

#include "TestHttpServer.h"

#include <QHash>
#include <QObject>
#include <QString>

// A small store that speaks the store API on loopback: purchase information for the token
// "demo-purchase", fresh track addresses, generated tracks (16-bit and 24-bit FLAC, an MP3), a
// cover, a PDF booklet, an update feed and an FFmpeg archive built from the system's ffmpeg.
// The "road" catalog serves a purchase of realistic size instead.
class DemoStore : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString workDir;          // generated files live here
        QString deploymentFile;   // written once the store listens
        QHash<QString, int> failFirst;  // track id -> number of first GETs answered 500
        int throttleBytesPerTick = 0;   // slow transfers down (for interruption tests)
        int throttleTickMs = 0;
        // The FFmpeg archive at its own rate (0: at once), for a start that stays on the splash.
        int ffmpegBytesPerTick = 0;
        int ffmpegTickMs = 0;
        QString titlePrefix;            // put before every track title (hostile titles in tests)
        QString feedVersion = QStringLiteral("1.0.0");  // the version the update feed offers
        // "demo" (the default: three short tracks on two albums) or "road" (two albums of twelve
        // one-minute 24-bit 96 kHz tracks and a 5 MiB booklet, for bench/road).
        QString catalog = QStringLiteral("demo");
    };

    explicit DemoStore(Options options, QObject* parent = nullptr);

    // Generates the files, starts answering and writes the deployment file. False with a
    // message on standard error when something could not be prepared.
    bool start();

    QString url(const QString& path = {}) const { return server_.url(path); }

private:
    bool generate();
    bool run(const QString& program, const QStringList& arguments);
    QByteArray purchaseInfo() const;
    void addRoutes();
    bool writeDeployment();

    Options options_;
    vorna::test::TestHttpServer server_;
    QHash<QString, int> served_;  // track file path -> GETs so far
    QString archiveSha256_;
};
