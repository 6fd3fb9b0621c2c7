/*
 * Tests how conversion arguments become FFmpeg command words and how FFMpegHelper runs them. The
 * first tests check pure rendering: each argument's words, then a command's inputs, arguments and
 * output path in that order. The later tests check where the executable is found, both before and
 * after the Windows configurator knows its bin path. They then run FFmpeg for real and check the
 * result on success, on a nonzero exit and on a start failure. Each test works in its own fresh
 * folder made by init. Tests that set the global supportDirectoryPath reset it at their end.
 */
#include "convert/CliArguments.h"
#include "convert/FFMpegCommand.h"
#include "convert/FFMpegHelper.h"
#include "convert/FFMpegWindowsConfigurator.h"
#include "core/Globals.h"

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "TestSupport.h"

#include <QtTest>

#include <qcorotask.h>

using namespace vorna;

// Registers the shared pointer type with Qt's meta-type system so it can be carried in
// QVariant-based data.
Q_DECLARE_METATYPE(std::shared_ptr<const vorna::CliArguments>)

namespace {

// Builds a command that needs no source file: a lavfi input generates a 0.3 second 440 Hz sine
// tone. FFmpeg then writes it to output at info log level, overwriting any existing file.
FFMpegCommand toneCommand(const QString& output)
{
    FFMpegCommand command;
    command.inputs = {{{"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3"}}};
    command.args = {args::logLevelInfo(), args::overwrite()};
    command.outputFilepath = output;
    return command;
}

// QCoro::waitFor never returns when the task throws, so the error is caught inside a task.
QCoro::Task<QString> startError(FFMpegHelper& helper, FFMpegCommand command)
{
    try {
        co_await helper.runSync(std::move(command));
    } catch (const std::runtime_error& e) {
        co_return QString::fromUtf8(e.what());
    }
    // An empty string means runSync finished without throwing.
    co_return QString();
}

}  // namespace

// The dir field holds the per-test working folder that init prepares.
class TestFFMpegRunner : public QObject {
    Q_OBJECT
    QString dir;

private slots:
    void init()
    {
        // The folder is named after the running test function and is wiped before being recreated.
        // This stops files from an earlier run, such as the left-over wav, from affecting the next
        // one.
        dir = test::testHome() + "/runner-" + QString::fromLatin1(QTest::currentTestFunction());
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }

    // Each row pairs one argument object with the exact word list its toArgs must give.
    void argumentWords_data()
    {
        QTest::addColumn<CliArgumentPtr>("argument");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("bitrate") << CliArgumentPtr(std::make_shared<AudioBitrateArgument>(320))
                                 << QStringList{"-b:a", "320k"};
        QTest::newRow("codec") << CliArgumentPtr(std::make_shared<AudioCodecArgument>("pcm_s24le"))
                               << QStringList{"-c:a", "pcm_s24le"};
        QTest::newRow("sample format") << CliArgumentPtr(std::make_shared<AudioSampleFormatArgument>("s16p"))
                                       << QStringList{"-sample_fmt", "s16p"};
        // The sample rate is passed on as the given text, so "0" stays "0" rather than being
        // dropped or reformatted.
        QTest::newRow("sampling keeps text") << CliArgumentPtr(std::make_shared<AudioSamplingArgument>("0"))
                                             << QStringList{"-ar", "0"};
        QTest::newRow("copy video") << args::copyVideoCodec() << QStringList{"-c:v", "copy"};
        QTest::newRow("log level") << args::logLevelInfo() << QStringList{"-loglevel", "info"};
        QTest::newRow("log level warning") << CliArgumentPtr(std::make_shared<LogLevelArgument>(LogLevel::warning))
                                           << QStringList{"-loglevel", "warning"};
        QTest::newRow("overwrite") << args::overwrite() << QStringList{"-y"};
        QTest::newRow("vorbis") << args::vorbisCodec() << QStringList{"-codec", "libvorbis"};
    }

    void argumentWords()
    {
        QFETCH(CliArgumentPtr, argument);
        QFETCH(QStringList, words);
        QCOMPARE(argument->toArgs(), words);
    }

    void rendersInputsArgumentsThenOutput_data()
    {
        QTest::addColumn<QList<FFMpegInput>>("inputs");
        QTest::addColumn<QList<CliArgumentPtr>>("arguments");
        QTest::addColumn<QStringList>("expected");
        // A path containing a blank stays a single list word. Nothing is quoted, because the list
        // is handed over word by word.
        QTest::newRow("no arguments") << QList<FFMpegInput>{FFMpegInput::file("/in put.flac")}
                                      << QList<CliArgumentPtr>{}
                                      << QStringList{"-i", "/in put.flac", "/out put.mp3"};
        QTest::newRow("typical") << QList<FFMpegInput>{FFMpegInput::file("/a/in.flac")}
                                 << QList<CliArgumentPtr>{args::logLevelInfo(), args::overwrite(),
                                                          std::make_shared<AudioBitrateArgument>(320)}
                                 << QStringList{"-i", "/a/in.flac", "-loglevel", "info", "-y", "-b:a", "320k",
                                                "/out put.mp3"};
        // The second input is built from raw words rather than FFMpegInput::file. Inputs render in
        // list order, each input's words complete before the next input starts.
        QTest::newRow("two inputs in order")
            << QList<FFMpegInput>{FFMpegInput::file("1.flac"), {{"-f", "lavfi", "-i", "anullsrc"}}}
            << QList<CliArgumentPtr>{args::overwrite()}
            << QStringList{"-i", "1.flac", "-f", "lavfi", "-i", "anullsrc", "-y", "/out put.mp3"};
    }

    void rendersInputsArgumentsThenOutput()
    {
        QFETCH(QList<FFMpegInput>, inputs);
        QFETCH(QList<CliArgumentPtr>, arguments);
        QFETCH(QStringList, expected);
        // Aggregate order is inputs, then arguments, then the output path.
        FFMpegCommand command{inputs, arguments, "/out put.mp3"};
        QCOMPARE(command.toCli(), expected);
    }

    // Without a known bin path, or with no configurator at all, the executable is the bare name
    // "ffmpeg". After initialize, it sits under supportDirectoryPath + "/Vorna Downloader/ffmpeg/"
    // + the top folder name passed in, here "top", + "/bin".
    void executableComesFromBinPathOnceKnown()
    {
        supportDirectoryPath = dir + "/data";
        FFMpegWindowsConfigurator configurator("http://127.0.0.1:1/ffmpeg.zip", "", "top");
        FFMpegHelper helper(&configurator, getLogger("FFMpegHelper"));
        QCOMPARE(helper.executable(), QString("ffmpeg"));
        QCOMPARE(FFMpegHelper(nullptr, getLogger("FFMpegHelper")).executable(), QString("ffmpeg"));

        QCoro::waitFor(configurator.initialize());
        QCOMPARE(configurator.binPath(), dir + "/data/Vorna Downloader/ffmpeg/top/bin");
        QCOMPARE(helper.executable(), dir + "/data/Vorna Downloader/ffmpeg/top/bin/ffmpeg");
        // supportDirectoryPath is global, so it is cleared to keep it from leaking into later
        // tests.
        supportDirectoryPath.clear();
    }

    // A real FFmpeg run: every path word must arrive as one argument, blanks and letters intact,
    // and FFmpeg's own log must reach our log at FINER.
    void pathsWithBlanksAndLettersArriveWhole()
    {
        const QString folder = dir + "/Dossier d'été/Ünïcødé ß 音楽";
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + "/Première prise.flac";
        const QString output = folder + "/Ausgabe über alles.wav";

        test::LogCapture logs;
        FFMpegHelper helper(nullptr, getLogger("FFMpegHelper"));
        // The first run creates the flac source itself. On success runSync yields the output path
        // it wrote.
        QCOMPARE(QCoro::waitFor(helper.runSync(toneCommand(source))), std::optional<QString>(source));

        FFMpegCommand convert{{FFMpegInput::file(source)}, {args::logLevelInfo(), args::overwrite()}, output};
        QCOMPARE(QCoro::waitFor(helper.runSync(convert)), std::optional<QString>(output));

        const QJsonObject probed = test::probe(output);
        // A wav output with no codec argument ends up as pcm_s16le. Exactly two files in the
        // folder means the run left nothing else behind.
        QCOMPARE(test::firstStream(probed, "audio").value("codec_name").toString(), QString("pcm_s16le"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);

        // The input line names the path exactly as given.
        QVERIFY(logs.contains("FINER FFMpegHelper - "));
        QVERIFY(logs.contains("Input #0, flac, from '" + source + "'"));
        QVERIFY(logs.contains("Output #0, wav, to '" + output + "'"));
    }

    // The input does not exist, so FFmpeg exits nonzero and runSync yields an empty optional. The
    // earlier file's bytes remain as they were despite -y.
    void nonZeroExitGivesNothingAndKeepsTheFile()
    {
        const QString output = dir + "/left over.wav";
        test::writeFile(output, "from an earlier run");
        FFMpegHelper helper(nullptr, getLogger("FFMpegHelper"));
        FFMpegCommand command{{FFMpegInput::file(dir + "/missing.flac")}, {args::overwrite()}, output};
        QCOMPARE(QCoro::waitFor(helper.runSync(command)), std::optional<QString>());
        QCOMPARE(test::readFile(output), QByteArray("from an earlier run"));
    }

    // init wiped dir, so the bin path derived from dir/empty holds no executable. Starting the
    // process fails, and runSync throws a runtime_error whose text names the executable path.
    void startFailureIsThrown()
    {
        supportDirectoryPath = dir + "/empty";
        FFMpegWindowsConfigurator configurator("http://127.0.0.1:1/ffmpeg.zip", "", "top");
        QCoro::waitFor(configurator.initialize());
        FFMpegHelper helper(&configurator, getLogger("FFMpegHelper"));
        const QString error = QCoro::waitFor(startError(helper, toneCommand(dir + "/never.wav")));
        QVERIFY2(error.contains(helper.executable()), qPrintable(error));
        // A process that never started must not leave an output file.
        QVERIFY(!QFile::exists(dir + "/never.wav"));
        supportDirectoryPath.clear();
    }
};

QTEST_GUILESS_MAIN(TestFFMpegRunner)
#include "test_ffmpeg_runner.moc"
