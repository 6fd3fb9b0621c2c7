#include "core/Detached.h"

#include "LogCapture.h"

#include <QtTest>

#include <qcorosignal.h>
#include <qcorotimer.h>

using namespace vorna;
using namespace std::chrono_literals;

namespace {

class Gate : public QObject {
    Q_OBJECT
signals:
    void open();
};

QCoro::Task<void> waitFor(Gate* gate)
{
    co_await qCoro(gate, &Gate::open);
}

QCoro::Task<void> failLater()
{
    co_await QCoro::sleepFor(5ms);
    throw std::runtime_error("disk gone");
}

}  // namespace

class TestDetached : public QObject {
    Q_OBJECT

private slots:
    // The way out waits for the tasks nobody awaits, and tells when one would not end.
    void settlingWaitsForEveryTask()
    {
        QCOMPARE(detachedInFlight(), 0);
        Gate gate;
        test::LogCapture logs;
        bool cleanedUp = false;
        detached(waitFor(&gate), getLogger("Test"), "Waiting");
        detached(failLater(), getLogger("Test"), "Saving failed", [&cleanedUp] { cleanedUp = true; });
        QCOMPARE(detachedInFlight(), 2);

        QCOMPARE(QCoro::waitFor(detachedSettled(200ms)), false);
        QCOMPARE(detachedInFlight(), 1);  // the failing one has ended, through its clean-up
        QVERIFY(cleanedUp);
        QCOMPARE(logs.countContaining("SEVERE Test - Saving failed"), 1);

        // A task that settles the others from inside counts itself out.
        bool settled = false;
        detached([](bool& out) -> QCoro::Task<void> { out = co_await detachedSettled(10s, [] { return 1; }); }(settled),
                 getLogger("Test"), "Settling");
        QCOMPARE(detachedInFlight(), 2);
        QTimer::singleShot(50ms, &gate, &Gate::open);
        QTRY_VERIFY(settled);
        QCOMPARE(detachedInFlight(), 0);
        QCOMPARE(QCoro::waitFor(detachedSettled(0ms)), true);
    }
};

QTEST_GUILESS_MAIN(TestDetached)
#include "test_detached.moc"
