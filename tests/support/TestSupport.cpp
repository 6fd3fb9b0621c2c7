/*
 * Provides the folder, path and file helpers that tests share. Environment variables take
 * precedence over built-in defaults, and a temporary folder is used when none is set.
 */
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace vorna::test {

QString testHome()
{
    const QString home = qEnvironmentVariable("VORNA_TEST_HOME");
    if (!home.isEmpty())
        return home;
    // The static folder is created on first use and then reused, so every call returns the same
    // path until the process exits.
    static QTemporaryDir fallback;
    return fallback.path();
}

QString sourceDir()
{
    return qEnvironmentVariable("VORNA_SOURCE_DIR", QStringLiteral(VORNA_SOURCE_DIR_DEFAULT));
}

QString binaryDir()
{
    return qEnvironmentVariable("VORNA_BINARY_DIR", QStringLiteral(VORNA_BINARY_DIR_DEFAULT));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, which cannot be told apart from an empty
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace vorna::test
