/*
 * Turns the platform layer's UTF-8 answers into Qt strings with "/" separators, and builds the
 * per-user data directory from the system's data folder plus the company and product names made
 * safe for file names. Each function asks platform::current() again, so none keeps state of its
 * own.
 */
#include "platform/PlatformQt.h"

#include <QDir>
#include <QFileInfo>

namespace vorna {

namespace {
// Empty input gives an empty QString.
QString q(const std::string& s)
{
    return QDir::fromNativeSeparators(QString::fromStdString(s));
}
}  // namespace

QString sanitizeFolderName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        // Control characters and the characters Windows forbids in names become "_", so "A:B"
        // becomes "A_B".
        const bool invalid = c.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(c);
        out.append(invalid ? QLatin1Char('_') : c);
    }
    // "Name.." ends as "Name"; a name of only dots ends empty.
    while (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out;
}

QString applicationDataDirectory()
{
    const QString base = q(platform::current().userDataDir());
    const QString path = QDir(base).filePath(sanitizeFolderName(QString::fromLatin1(kCompanyName)) + QLatin1Char('/') +
                                             sanitizeFolderName(QString::fromLatin1(kProductName)));
    // The path is returned whether or not mkpath succeeded.
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

QString applicationDataDirectory(QString* error)
{
    const QString base = q(platform::current().userDataDir());
    // Refusing a relative base keeps the folder from landing under the working directory.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        if (error)
            *error = QStringLiteral("the system names no absolute data folder (got \"%1\")").arg(base);
        return {};
    }
    const QString path = QDir::cleanPath(QDir(base).filePath(sanitizeFolderName(QString::fromLatin1(kCompanyName)) +
                                                             QLatin1Char('/') +
                                                             sanitizeFolderName(QString::fromLatin1(kProductName))));
    // A file already standing at that path fails the isDir check.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        if (error)
            *error = QStringLiteral("the data folder %1 cannot be created").arg(QDir::toNativeSeparators(path));
        return {};
    }
    return path;
}

QString documentsDirectory()
{
    return q(platform::current().documentsDir());
}

QString downloadsDirectory()
{
    return q(platform::current().downloadsDir());
}

QString temporaryDirectory()
{
    return q(platform::current().tempDir());
}

QString osVersionText()
{
    return QString::fromStdString(platform::current().osVersion());
}

QString osName()
{
    return QString::fromStdString(platform::current().osName());
}

}  // namespace vorna
