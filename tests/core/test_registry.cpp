/*
 * Checks the process-wide service registry. Factories given to lazyPut run only on the first find,
 * the built service gets onInit right after construction, and later finds return the same object.
 * Counter records each build, init and deletion in g_events so tests can check the order. init
 * clears both the registry and that list before each test.
 */
#include "core/Registry.h"

#include <QtTest>

using vorna::Registry;

namespace {
// Shared event list, filled by Counter and reset in init.
QStringList g_events;

class Counter : public vorna::Service {
    Q_OBJECT
public:
    explicit Counter(QString name) : name_(std::move(name)) { g_events << "built " + name_; }
    ~Counter() override { g_events << "deleted " + name_; }
    void onInit() override { g_events << "init " + name_; }
    QString name_;
};

class Other : public QObject {
    Q_OBJECT
};
}  // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Registry::instance().clear();
        g_events.clear();
    }
    // The registry is process-wide: what the last test built goes, as the program's exit does it.
    void cleanupTestCase() { Registry::instance().clear(); }

    void buildsLazilyOnceAndStartsIt()
    {
        auto& r = Registry::instance();
        r.lazyPut("A", [] { return new Counter("A"); });
        QVERIFY(g_events.isEmpty());
        // The second find reuses the instance, so build and init each appear once, in that order.
        Counter* first = r.find<Counter>("A");
        Counter* second = r.find<Counter>("A");
        QCOMPARE(first, second);
        QCOMPARE(g_events, QStringList({"built A", "init A"}));
    }

    void factoriesMayLookUpOthers()
    {
        auto& r = Registry::instance();
        // Db's factory looks up Analytics before returning, so Analytics finishes building first.
        // buildOrder lists it first even though Db was the one asked for.
        r.lazyPut("Db", [&r] {
            r.find<Counter>("Analytics");
            return new Counter("Db");
        });
        r.lazyPut("Analytics", [] { return new Counter("Analytics"); });
        r.find<Counter>("Db");
        QCOMPARE(r.buildOrder(), QStringList({"Analytics", "Db"}));
    }

    void recreatableIsBuiltAnewAfterRemoval()
    {
        auto& r = Registry::instance();
        r.lazyPut("Settings", [] { return new Counter("Settings"); }, /*recreatable=*/true);
        r.lazyPut("Splash", [] { return new Counter("Splash"); }, /*recreatable=*/false);
        r.find<Counter>("Settings");
        r.find<Counter>("Splash");
        // remove deletes a recreatable service but keeps its factory, so the next find builds and
        // inits it again. A non-recreatable one is unregistered, and a later find throws.
        r.remove("Settings");
        r.remove("Splash");
        QVERIFY(r.isRegistered("Settings"));
        QVERIFY(!r.isBuilt("Settings"));
        QVERIFY(!r.isRegistered("Splash"));
        g_events.clear();
        r.find<Counter>("Settings");
        QCOMPARE(g_events, QStringList({"built Settings", "init Settings"}));
        QVERIFY_THROWS_EXCEPTION(vorna::RegistryError, r.find<Counter>("Splash"));
    }

    void unregisteredNameFailsClearly()
    {
        try {
            Registry::instance().find<Counter>("Nothing");
            QFAIL("lookup of an unregistered name succeeded");
        } catch (const vorna::RegistryError& e) {
            // The message quotes the missing name.
            QVERIFY(QString::fromUtf8(e.what()).contains("\"Nothing\" not found"));
        }
    }

    void wrongTypeFails()
    {
        auto& r = Registry::instance();
        r.lazyPut("O", [] { return new Other; });
        // A registered name whose object is not of the requested type throws RegistryError, just
        // like a missing name.
        QVERIFY_THROWS_EXCEPTION(vorna::RegistryError, r.find<Counter>("O"));
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
