#pragma once

#include <QString>
#include <QStringList>

namespace vorna::test {

class RecordingAnalytics;

// The real services of the program, registered for a test under their interface names, in a
// data folder of the test's own. Every test that needs services goes through here.
struct ServiceSetup {
    // Interface names ("AnalitycsService", "DatabaseService", "AudioConvertService",
    // "TagManagerService", "DownloadService", "StartupService"); empty: all six.
    QStringList services;
    // AnalitycsService is a RecordingAnalytics (the real service that also keeps what it was told).
    bool recordAnalytics = false;
    // Registered as re-creatable, as the program does.
    bool recreatable = false;
    // The store API host of the deployment (a loopback server); the defaults' when empty.
    QString storeHost;
    // Debian's ffmpeg and ffprobe where the conversion service looks for the ones it provisions.
    bool provideFfmpeg = false;
    // The data folder is emptied first; off to keep what the test put there before.
    bool freshDataDir = true;
};

// Clears the registry and closes every store: nothing of one test reaches the next.
void resetServices();

// Resets, makes `dataDir` afresh (it becomes the application data folder), points the
// deployment at `setup.storeHost`, and registers the services lazily. Nothing is built here.
void registerServices(const QString& dataDir, const ServiceSetup& setup = {});

// The recorder registered by registerServices (built at this lookup if needed).
RecordingAnalytics* recordedAnalytics();

// The tagging tool of this build.
QString taggerAssetPath();

// Links Debian's ffmpeg and ffprobe where the conversion service looks under `dataDir`.
void provideFfmpeg(const QString& dataDir);

}  // namespace vorna::test
