// Writes to a store in a loop, each value larger than the one before, and prints "flushed N"
// once the files hold counter N. Killed at random moments by test_store_kill, which counts
// those moments from the "started" line printed before the store is opened.
// With "--once KEY VALUE" it writes one value, prints "flushed" and exits.

#include "persistence/KeyValueStore.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

std::string payloadFor(qint64 n)
{
    // Grows with n and depends on it at every position, so a cut or mixed file cannot pass.
    std::string out = std::to_string(n) + ":";
    const std::size_t size = std::size_t(2000 + (n % 400) * 250);
    for (std::size_t i = 0; out.size() < size; ++i)
        out.push_back(char('a' + (n + qint64(i)) % 26));
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::printf("started\n");
    std::fflush(stdout);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    vorna::KeyValueStore store(args.at(1), QStringLiteral("downloader"));
    std::printf("opened\n");
    std::fflush(stdout);

    if (args.size() == 5 && args.at(2) == QLatin1String("--once")) {
        store.write(args.at(3), args.at(4).toStdString());
        QObject::connect(&store, &vorna::KeyValueStore::flushed, &app, [] {
            std::printf("flushed\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return app.exec();
    }

    const auto stored = store.read(QStringLiteral("counter"));
    qint64 n = stored && stored->is_number_integer() ? stored->get<qint64>() : 0;
    QObject::connect(&store, &vorna::KeyValueStore::flushed, &app, [&] {
        std::printf("flushed %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        ++n;
        // Two keys changed in one turn: both must land in the same file write.
        store.write(QStringLiteral("payload"), payloadFor(n));
        store.write(QStringLiteral("counter"), n);
    });
    tick.start(0);
    return app.exec();
}
