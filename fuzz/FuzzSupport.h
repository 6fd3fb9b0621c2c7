#pragma once

// Small helpers shared by the fuzz targets.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorna::fuzz {

// Qt's own warnings about odd input ("QUrl: invalid ...") are expected here by the thousand; they
// would only slow the fuzzer down.
inline const bool qtQuiet = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return true;
}();

// A broken promise of the code under test: print what and why, then abort so that libFuzzer
// keeps the input as a crash.
[[noreturn]] inline void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "\n*** %s\n%s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

[[noreturn]] inline void fail(const char* what, const std::string& detail)
{
    fail(what, QString::fromStdString(detail));
}

[[noreturn]] inline void fail(const char* what, const char* detail)
{
    fail(what, QString::fromUtf8(detail));
}

inline void check(bool condition, const char* what, const QString& detail = {})
{
    if (!condition)
        fail(what, detail);
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Splits the input into `count` fields at line feeds; the last field takes the rest, line feeds
// included. Missing fields are empty. Line-based so that the seeds stay readable.
inline QList<QByteArray> fields(const QByteArray& input, int count)
{
    QList<QByteArray> out;
    qsizetype pos = 0;
    for (int i = 0; i < count; ++i) {
        if (i + 1 == count) {
            out.append(input.mid(pos));
            break;
        }
        const qsizetype nl = input.indexOf('\n', pos);
        if (nl < 0) {
            out.append(input.mid(pos));
            pos = input.size();
        } else {
            out.append(input.mid(pos, nl - pos));
            pos = nl + 1;
        }
    }
    while (out.size() < count)
        out.append(QByteArray());
    return out;
}

}  // namespace vorna::fuzz
