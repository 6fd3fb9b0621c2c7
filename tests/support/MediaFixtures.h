#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vorna::test {

// Runs a tool to its end (tests only). Returns its exit code, -1 when it could not start.
int runTool(const QString& program, const QStringList& arguments, QByteArray* errorOutput = nullptr);

// Tiny media generated once per test program (under its test home) with Debian's ffmpeg.
QString flacFixture();   // a half-second 16-bit 44.1 kHz FLAC of a 440 Hz tone
QString coverFixture();  // a 16x16 JPEG

// Generates a short FLAC: white noise at `sampleRate` with `bits` (16 or 24) bits per sample,
// optionally with a small PNG embedded as cover. Aborts the test program when FFmpeg fails.
void makeFlac(const QString& path, int sampleRate, int bits, bool withPicture, double seconds = 1.0);

// ffprobe's view of a media file: {"streams": [...], "format": {...}}; empty when unreadable.
QJsonObject probe(const QString& path);
// The first stream of that type ("audio", "video"), or an empty object.
QJsonObject firstStream(const QJsonObject& probed, const QString& type);
int streamCount(const QJsonObject& probed, const QString& type);

}  // namespace vorna::test
