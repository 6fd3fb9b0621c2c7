// Linux side of the platform layer, following the freedesktop conventions: XDG folders, desktop
// entries for URL schemes and autostart, mimeapps.list for the default handler.

#include "platform/Platform.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTextStream>

#include <algorithm>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorna::platform {

namespace {

QString envDir(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

QString dataHome()
{
    return envDir("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString configHome()
{
    return envDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

// The portal's org.freedesktop.appearance "color-scheme": 0 no preference, 1 dark, 2 light; -1
// when no portal answers. A short time-out: a session bus without a portal must not hold up the
// window.
int portalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return -1;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return -1;
    // Read wraps the value in one variant more than the setting itself has.
    QVariant value = reply.arguments().constFirst();
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok && scheme <= 2 ? int(scheme) : -1;
}

// GTK_THEME wins over the settings file, as it does for GTK programs themselves.
bool gtkThemeIsDark()
{
    const QString fromEnvironment = qEnvironmentVariable("GTK_THEME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.contains(QLatin1String("dark"), Qt::CaseInsensitive);
    for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
        QFile file(configHome() + QLatin1Char('/') + QLatin1String(version) + QStringLiteral("/settings.ini"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            const QString value = line.section(QLatin1Char('='), 1).trimmed();
            if (key == QLatin1String("gtk-application-prefer-dark-theme") &&
                (value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0))
                return true;
            if (key == QLatin1String("gtk-theme-name") && value.contains(QLatin1String("dark"), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// A desktop-entry Exec value: the program quoted, with the characters desktop entries reserve escaped.
QString quoteExec(const QString& path)
{
    QString escaped;
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool writeFileAtomically(const QString& path, const QByteArray& content, std::string& error)
{
    // Most starts find the file as they left it: rewriting it would cost a sync to disk each time.
    if (QFile existing(path); existing.open(QIODevice::ReadOnly) && existing.size() == content.size()
                              && existing.readAll() == content)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        error = (path + QStringLiteral(": ") + file.errorString()).toStdString();
        return false;
    }
    return true;
}

// Sets `key=value` in one group of an ini-like file (mimeapps.list), keeping every other line.
QByteArray setIniValue(const QByteArray& original, const QString& group, const QString& key, const QString& value)
{
    QStringList lines = QString::fromUtf8(original).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    qsizetype groupStart = lines.indexOf(header);
    if (groupStart < 0) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(header);
        lines.append(key + QLatin1Char('=') + value);
    } else {
        qsizetype i = groupStart + 1;
        qsizetype insertAt = i;
        bool replaced = false;
        for (; i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i) {
            if (lines[i].trimmed().startsWith(key + QLatin1Char('='))) {
                lines[i] = key + QLatin1Char('=') + value;
                replaced = true;
                break;
            }
            if (!lines[i].trimmed().isEmpty())
                insertAt = i + 1;
        }
        if (!replaced)
            lines.insert(insertAt, key + QLatin1Char('=') + value);
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QStringList dataDirs()
{
    QStringList dirs;
    for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    }
    if (dirs.isEmpty())
        dirs << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    return dirs;
}

// The program an Exec line starts: its first word, unquoted, looked up on the PATH when it has no
// folder, with links resolved.
QString execProgram(const QString& exec)
{
    QString word;
    const QString line = exec.trimmed();
    if (line.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < line.size() && line[i] != QLatin1Char('"'); ++i) {
            if (line[i] == QLatin1Char('\\') && i + 1 < line.size())
                ++i;
            word += line[i];
        }
    } else {
        word = line.section(QLatin1Char(' '), 0, 0);
    }
    if (word.isEmpty())
        return {};
    const QString path = word.contains(QLatin1Char('/')) ? word : QStandardPaths::findExecutable(word);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

// The desktop entry, among those installed system-wide where the desktop looks for them, that
// hands scheme:// links to this very executable (a package's or `cmake --install`'s own entry).
QString installedSchemeHandler(const QString& scheme, const QString& executable)
{
    const QString self = QFileInfo(executable).canonicalFilePath();
    if (self.isEmpty())
        return {};
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme;
    for (const QString& dir : dataDirs()) {
        const QDir applications(dir + QStringLiteral("/applications"));
        for (const QFileInfo& file : applications.entryInfoList({QStringLiteral("*.desktop")}, QDir::Files)) {
            QFile entry(file.filePath());
            if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            bool inMainGroup = false, handles = false, hidden = false;
            QString exec;
            while (!entry.atEnd()) {
                const QString line = QString::fromUtf8(entry.readLine()).trimmed();
                if (line.startsWith(QLatin1Char('['))) {
                    inMainGroup = line == QLatin1String("[Desktop Entry]");
                    continue;
                }
                if (!inMainGroup)
                    continue;
                const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
                const QString value = line.section(QLatin1Char('='), 1).trimmed();
                if (key == QLatin1String("MimeType"))
                    handles = value.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(mimeType);
                else if (key == QLatin1String("Exec"))
                    exec = value;
                else if (key == QLatin1String("Hidden"))
                    hidden = value == QLatin1String("true");
            }
            if (handles && !hidden && execProgram(exec) == self)
                return file.fileName();
        }
    }
    return {};
}

bool setDefaultHandler(const QString& scheme, const QString& desktopId, std::string& error)
{
    const QString mimeapps = configHome() + QStringLiteral("/mimeapps.list");
    QByteArray current;
    if (QFile file(mimeapps); file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            error = (mimeapps + QStringLiteral(": ") + file.errorString()).toStdString();
            return false;
        }
        current = file.readAll();
    }
    const QByteArray updated = setIniValue(current, QStringLiteral("Default Applications"),
                                           QStringLiteral("x-scheme-handler/") + scheme, desktopId);
    if (updated == current)
        return true;
    return writeFileAtomically(mimeapps, updated, error);
}

// The first word of an Exec= line as written, with the quoting and escapes of the desktop entry
// format undone (the form quoteExec writes); nothing is looked up.
QString execWord(const QString& exec)
{
    QString program;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('\\') && quoted && i + 1 < exec.size()) {
            program += exec.at(++i);
        } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec.at(i + 1) == QLatin1Char('%')) {
            program += c;
            ++i;
        } else if (c.isSpace() && !quoted) {
            if (!program.isEmpty())
                break;
        } else {
            program += c;
        }
    }
    return program;
}

// Whether the autostart entry at `path` starts `executable`.
bool autostartRuns(const QString& path, const QString& executable)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec="))) {
            const QFileInfo written(execWord(line.mid(5))), self(executable);
            if (written.absoluteFilePath() == self.absoluteFilePath())
                return true;
            // The same file by another path (a link to the program).
            return !written.canonicalFilePath().isEmpty() && written.canonicalFilePath() == self.canonicalFilePath();
        }
    }
    return false;
}

QString desktopFileName(const std::string& appName)
{
    QString id = QString::fromStdString(appName).toLower();
    id.replace(QLatin1Char(' '), QLatin1Char('-'));
    return id + QStringLiteral(".desktop");
}

class LinuxPlatform final : public Platform {
public:
    std::string osName() override { return "linux"; }

    std::string osVersion() override { return QSysInfo::prettyProductName().toStdString(); }

    std::string userDataDir() override { return dataHome().toStdString(); }

    std::string documentsDir() override
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    }

    std::string downloadsDir() override
    {
        return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString();
    }

    std::string tempDir() override { return QDir::cleanPath(QDir::tempPath()).toStdString(); }

    std::string currentUserId() override { return std::to_string(::geteuid()); }

    bool isLocalPeerCurrentUser(std::intptr_t socket) override
    {
        struct ucred cred {};
        socklen_t length = sizeof(cred);
        if (socket < 0 || ::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
            return false;
        return cred.uid == ::geteuid();
    }

    std::vector<Volume> volumes() override
    {
        std::vector<Volume> out;
        for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
            if (!storage.isValid() || !storage.isReady())
                continue;
            out.push_back({storage.rootPath().toStdString(), std::uint64_t(std::max<qint64>(0, storage.bytesAvailable()))});
        }
        return out;
    }

    bool prefersDarkMode() override
    {
        // The desktop portal speaks for every desktop that has one; its "no preference" (and a
        // session without a portal) leaves the choice to the GTK theme the user picked.
        switch (portalColorScheme()) {
        case 1:
            return true;
        case 2:
            return false;
        default:
            return gtkThemeIsDark();
        }
    }

    // Mesa reaches a graphics device only through a DRM node, NVIDIA's own driver through its
    // /dev/nvidia* nodes; without either, OpenGL is llvmpipe on the processor.
    bool hasGraphicsDevice() override
    {
        if (!QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*"), QStringLiteral("card*")},
                                                        QDir::System | QDir::Files).isEmpty())
            return true;
        return !QDir(QStringLiteral("/dev")).entryList({QStringLiteral("nvidia[0-9]*")}, QDir::System | QDir::Files).isEmpty();
    }

    bool adviseLargePages(void* address, std::size_t size) override
    {
        // Transparent huge pages, when the system leaves them to the program ("madvise"); the
        // range is trimmed to whole pages, since the advice applies to pages.
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(address) + page - 1) & ~(page - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(address) + size) & ~(page - 1);
        if (end <= begin)
            return false;
        return ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0;
    }

    bool registerUrlScheme(const std::string& scheme, const std::string& executable, std::string& error) override
    {
        const QString s = QString::fromStdString(scheme);
        const QString fileName = QStringLiteral("vorna-downloader-%1-handler.desktop").arg(s);
        const QString userEntry = dataHome() + QStringLiteral("/applications/") + fileName;

        // Installed with its own desktop entry, the program is the handler already: a second entry
        // would only show up twice in the desktop's choices. One left by an earlier run from a
        // build folder is taken away for the same reason.
        const QString installed = installedSchemeHandler(s, QString::fromStdString(executable));
        if (!installed.isEmpty()) {
            if (QFileInfo::exists(userEntry) && !QFile::remove(userEntry)) {
                error = (userEntry + QStringLiteral(": cannot be removed")).toStdString();
                return false;
            }
            return setDefaultHandler(s, installed, error);
        }

        const QString entry = QStringLiteral("[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name=Vorna Downloader\n"
                                             "Exec=%1 %u\n"
                                             "Terminal=false\n"
                                             "NoDisplay=true\n"
                                             "MimeType=x-scheme-handler/%2;\n")
                                  .arg(quoteExec(QString::fromStdString(executable)), s);
        if (!writeFileAtomically(userEntry, entry.toUtf8(), error))
            return false;
        return setDefaultHandler(s, fileName, error);
    }

    bool setStartAtLogin(const std::string& appName, const std::string& executable, bool enabled,
                         std::string& error) override
    {
        const QString path = configHome() + QStringLiteral("/autostart/") + desktopFileName(appName);
        if (!enabled) {
            // An entry under our name that starts another program (another copy of ours, or
            // one the user wrote) is not ours to remove.
            if (!QFile::exists(path) || !autostartRuns(path, QString::fromStdString(executable)))
                return true;
            if (!QFile::remove(path)) {
                error = (path + QStringLiteral(": cannot be removed")).toStdString();
                return false;
            }
            return true;
        }
        const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n")
                                  .arg(QString::fromStdString(appName), quoteExec(QString::fromStdString(executable)));
        return writeFileAtomically(path, entry.toUtf8(), error);
    }

    bool isStartAtLogin(const std::string& appName) override
    {
        return QFile::exists(configHome() + QStringLiteral("/autostart/") + desktopFileName(appName));
    }

    // The launcher-entry signal the docks of KDE, GNOME (Dash to Dock), Unity and others listen
    // to: no reply is awaited, and a dock that is not there simply hears nothing.
    bool setTaskbarProgress(const TaskbarProgress& state) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || state.appId.empty())
            return false;
        QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/com/vorna/Downloader/LauncherEntry"),
                                                         QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                         QStringLiteral("Update"));
        const QVariantMap properties{
            {QStringLiteral("progress"), std::clamp(state.progress, 0.0, 1.0)},
            {QStringLiteral("progress-visible"), state.progressVisible},
            {QStringLiteral("count"), qint64(state.count)},
            {QStringLiteral("count-visible"), state.count > 0},
        };
        update << QStringLiteral("application://%1.desktop").arg(QString::fromStdString(state.appId)) << properties;
        return bus.send(update);
    }

    SignatureStatus verifyCodeSignature(const std::string&) override { return SignatureStatus::Unsupported; }
};

}  // namespace

Platform& current()
{
    static LinuxPlatform instance;
    return instance;
}

}  // namespace vorna::platform
