#pragma once

#include "core/Logger.h"
#include "tagging/TagManagerService.h"

#include <QByteArray>
#include <QString>

namespace vorna {

// Writes tags with our tagging tool (tools/tagger). The tool ships as the asset
// "assets/tools/id3-tag-cli" (".exe" on Windows) beside the program's executable, where the build
// puts it, and is installed as "tagger" (".exe" on Windows) in the application data directory the
// first time it is needed. An installed tool is never replaced; a deleted one is installed again.
class TagManagerServiceImpl : public TagManagerService {
    Q_OBJECT
public:
    explicit TagManagerServiceImpl(QObject* parent = nullptr);

    QCoro::Task<bool> writeTags(TagValues values) override;
    QCoro::Task<QString> getExecutablePath() override;

    // The asset next to the running executable.
    static QString defaultAssetPath();
    // Tests and development runs read the tool from elsewhere (the build's own output).
    void setAssetPath(const QString& path) { assetPath_ = path; }
    QString assetPath() const { return assetPath_; }

    // The tool's file name in the application data directory.
    static QString installedName();
    // The configuration file beside the audio file: track number, the audio file's extension with
    // its dot, then ".tag" ("7.flac.tag").
    static QString tagFileName(const TagValues& values);
    // Its twenty lines, key="value" and a line feed each, values written verbatim.
    static QByteArray tagFileContents(const TagValues& values);

private:
    Logger log_;
    QString assetPath_;
};

}  // namespace vorna
