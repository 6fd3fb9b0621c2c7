// Prepares the work of the hand-made peer in bench/road: for every downloaded track under
// DOWNLOADS/<album>/<id>.flac it prints the FFmpeg argument list the program itself would run for
// FORMAT (built by the conversion service, tab-separated, one line) followed by a line
// "tag<TAB>folder<TAB>tag file<TAB>audio file" for our tagging tool, and writes that tag file
// (the program writes the same lines). Usage: bench_road_peer FORMAT DOWNLOADS OUTPUT

#include "convert/AudioConvertServiceImpl.h"
#include "model/TrackModel.h"
#include "tagging/TagManagerServiceImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly three arguments must follow the program name.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench_road_peer FORMAT DOWNLOADS OUTPUT\n");
        return 2;
    }
    const QString format = args[1];
    const QDir downloads(args[2]);
    const QDir output(args[3]);
    int tracks = 0;
    // Only subfolders are taken, sorted by name, so the number in "Long Road N" follows that
    // alphabetical order.
    const QStringList albums = downloads.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (int a = 0; a < albums.size(); ++a) {
        const QString albumFolder = output.filePath(albums[a]);
        QDir().mkpath(albumFolder);
        const QFileInfoList files =
            QDir(downloads.filePath(albums[a])).entryInfoList({QStringLiteral("*.flac")}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            // The position is the last two digits of the numeric base name: "1203.flac" gives 1203
            // % 100 = 3. A non-numeric name gives 0. baseName() drops everything after the first
            // dot.
            const int position = file.baseName().toInt() % 100;
            vorna::TrackModel track;
            track.trackId = file.baseName();
            track.selectedFormat = format;
            track.bitDepth = 24;
            track.samplingRate = 96000;
            track.extension = QStringLiteral(".flac");
            track.downloadFolder = file.absolutePath();
            track.downloadFilename = file.fileName();
            track.outputFolder = albumFolder;
            vorna::FFMpegCommand command;
            // If buildCommand throws, the run stops with exit code 1. Lines printed and tag files
            // written for earlier tracks stay.
            try {
                command = vorna::AudioConvertServiceImpl::buildCommand(track);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return 1;
            }

            vorna::TagValues values;
            // The tags describe the converted file that the command will produce, not the
            // downloaded original.
            values.path = command.outputFilepath;
            values.albumTitle = QStringLiteral("Long Road %1").arg(a + 1);
            values.albumArtist = values.artist = QStringLiteral("The Demo Band");
            values.composer = QStringLiteral("Ada Composer");
            values.copyright = QStringLiteral("2023 Demo Records");
            values.year = QStringLiteral("2023");
            values.discNumber = values.discTotal = QStringLiteral("1");
            values.genre = QStringLiteral("Rock");
            // Track id 1203 gives "DEMO00001203", padded with zeros to eight digits.
            values.isrc = QStringLiteral("DEMO%1").arg(track.trackId.toInt(), 8, 10, QLatin1Char('0'));
            values.title = QStringLiteral("Mile %1").arg(position);
            values.trackId = track.trackId;
            values.trackNumber = QString::number(position);
            // The total counts every .flac file of this album folder.
            values.trackTotal = QString::number(files.size());
            const QString tagName = vorna::TagManagerServiceImpl::tagFileName(values);
            QFile tagFile(QDir(albumFolder).filePath(tagName));
            // Either a failed open or a write returning -1 ends the run with exit code 1.
            if (!tagFile.open(QIODevice::WriteOnly) ||
                tagFile.write(vorna::TagManagerServiceImpl::tagFileContents(values)) < 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(tagFile.fileName()));
                return 1;
            }
            // Both lines are printed only after the tag file is on disk, so every tag line a
            // reader sees names an existing file.
            std::printf("%s\n", qPrintable(command.toCli().join(QLatin1Char('\t'))));
            std::printf("tag\t%s\t%s\t%s\n", qPrintable(albumFolder), qPrintable(tagName),
                        qPrintable(QFileInfo(command.outputFilepath).fileName()));
            ++tracks;
        }
    }
    // A DOWNLOADS folder with no matching tracks exits with 1.
    return tracks > 0 ? 0 : 1;
}
