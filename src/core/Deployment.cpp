/*
 * Builds Deployment values from JSON files. defaults() reads the compiled-in resource
 * ":/deployment.json", loadFrom() lays each named file over those defaults in turn, and load()
 * passes the packaged file and then the VORNA_DEPLOYMENT file. apply() copies only the keys a file
 * holds, so later files win key by key. current() returns a process-wide copy made from defaults()
 * on first use, which setCurrent() replaces.
 */
#include "core/Deployment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace vorna {

namespace {

using Json = nlohmann::ordered_json;

struct Key {
    const char* name;
    QString Deployment::*field;
};

// Each entry ties a JSON key to the text member it fills; a text field with no entry here is never
// read from any file.
constexpr Key kKeys[] = {
    {"storeApiHost", &Deployment::storeApiHost},
    {"updateHost", &Deployment::updateHost},
    {"ffmpegArchiveUrl", &Deployment::ffmpegArchiveUrl},
    {"ffmpegArchiveSha256", &Deployment::ffmpegArchiveSha256},
    {"ffmpegArchiveTopFolder", &Deployment::ffmpegArchiveTopFolder},
    {"analyticsToken", &Deployment::analyticsToken},
    {"analyticsEndpoint", &Deployment::analyticsEndpoint},
    {"crashReportDsn", &Deployment::crashReportDsn},
    {"installerPublicKey", &Deployment::installerPublicKey},
};

// Durations in milliseconds: positive whole numbers.
struct DurationKey {
    const char* name;
    int Deployment::*field;
};

constexpr DurationKey kDurationKeys[] = {
    {"transferInactivityTimeoutMs", &Deployment::transferInactivityTimeoutMs},
    {"updateCheckTimeoutMs", &Deployment::updateCheckTimeoutMs},
};

Json readJsonFile(const QString& path, const QString& label)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DeploymentError(QStringLiteral("Deployment settings %1 cannot be read: %2")
                                  .arg(label, file.errorString())
                                  .toStdString());
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, malformed JSON becomes a discarded value instead of a parser
    // exception, so it is reported as a DeploymentError naming the file.
    Json json = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw DeploymentError(
            QStringLiteral("Deployment settings %1 are not a JSON object").arg(label).toStdString());
    return json;
}

void apply(Deployment& target, const Json& json, const QString& label)
{
    for (const Key& key : kKeys) {
        auto it = json.find(key.name);
        // A missing key leaves the value from the defaults or an earlier file in place; this is
        // what makes the layering work.
        if (it == json.end())
            continue;
        // A key that is present but null or numeric is rejected, not skipped.
        if (!it->is_string())
            throw DeploymentError(QStringLiteral("Deployment settings %1: key \"%2\" must be a text")
                                      .arg(label, QString::fromLatin1(key.name))
                                      .toStdString());
        target.*key.field = QString::fromStdString(it->get<std::string>());
    }
    for (const DurationKey& key : kDurationKeys) {
        auto it = json.find(key.name);
        if (it == json.end())
            continue;
        // Accepts 1 to 86,400,000 ms (one day), so the int cast below cannot overflow. For
        // example, 0, 2.5 and 90000000 all throw.
        if (!it->is_number_integer() || it->get<long long>() <= 0 || it->get<long long>() > 24LL * 3600 * 1000)
            throw DeploymentError(
                QStringLiteral("Deployment settings %1: key \"%2\" must be a whole number of milliseconds above 0")
                    .arg(label, QString::fromLatin1(key.name))
                    .toStdString());
        target.*key.field = int(it->get<long long>());
    }
}

Deployment& currentStorage()
{
    // If defaults() throws here, the exception reaches the caller and the next call tries the
    // initialization again.
    static Deployment current = Deployment::defaults();
    return current;
}

}  // namespace

Deployment Deployment::defaults()
{
    Deployment d;
    apply(d, readJsonFile(QStringLiteral(":/deployment.json"), QStringLiteral(":/deployment.json")),
          QStringLiteral(":/deployment.json"));
    return d;
}

Deployment Deployment::loadFrom(const QString& overrideFile)
{
    return loadFrom(QStringList{overrideFile});
}

Deployment Deployment::loadFrom(const QStringList& overrideFiles)
{
    Deployment d = defaults();
    for (const QString& file : overrideFiles) {
        // Empty entries are skipped. load() passes an empty string for an absent packaged file and
        // for an unset variable.
        if (!file.isEmpty())
            apply(d, readJsonFile(file, QStringLiteral("file \"%1\"").arg(file)), QStringLiteral("file \"%1\"").arg(file));
    }
    return d;
}

QString Deployment::packagedFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("deployment.json"));
}

Deployment Deployment::load()
{
    const QString packaged = packagedFile();
    // The packaged file comes first, so the VORNA_DEPLOYMENT file overrides it.
    return loadFrom({QFileInfo::exists(packaged) ? packaged : QString(), qEnvironmentVariable("VORNA_DEPLOYMENT")});
}

const Deployment& Deployment::current()
{
    return currentStorage();
}

void Deployment::setCurrent(const Deployment& deployment)
{
    currentStorage() = deployment;
}

}  // namespace vorna
