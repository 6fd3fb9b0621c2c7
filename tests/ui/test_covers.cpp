// Album covers: fetched once per address however many rows show them, and a cover that cannot
// be had leaves the empty square without fetching again. Served from loopback.

#include "TestHttpServer.h"

#include "ui/app/MyApp.h"
#include "ui/covers/CoverCache.h"
#include "ui/covers/CoverImageProvider.h"

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using vorna::test::HttpResponse;
using vorna::test::TestHttpServer;
using vorna::ui::CoverCache;
using vorna::ui::CoverImageProvider;

namespace {

QByteArray png(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture the provider gives for `id`, at `size`.
QImage provide(CoverImageProvider& provider, const QString& id, QSize size)
{
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(10000))
        return QImage(QSize(-7, -7), QImage::Format_Invalid);
    if (!response->errorString().isEmpty())
        return QImage();
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
}

QString encoded(const QString& address)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(address));
}

}  // namespace

class TestCovers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vorna::ui::registerQmlTypes(); }

    // A list of 500 albums, ten in a row sharing a cover, scrolled to its end and back: 50 covers,
    // 50 fetches, although rows ask for the same cover while its fetch still runs.
    void fiveHundredRowsFetchEachCoverOnce()
    {
        TestHttpServer server;
        for (int i = 0; i < 50; ++i) {
            HttpResponse answer = HttpResponse::text(png(400, QColor::fromHsv(i * 7, 200, 200)));
            answer.headers = {{"Content-Type", "image/png"}};
            answer.delayMs = 150;  // the rows of one cover ask while its fetch is on its way
            server.serve(QStringLiteral("/covers/%1.png").arg(i).toUtf8(), answer);
        }
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        auto* provider = new CoverImageProvider;
        view.engine()->addImageProvider(QStringLiteral("cover"), provider);
        view.rootContext()->setContextProperty(QStringLiteral("server"), server.url());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view.engine());
        component.setData(R"(
            import QtQuick
            import Vorna
            ListView {
                width: 400; height: 600
                model: 500
                cacheBuffer: 0
                delegate: Item {
                    width: 400; height: 80
                    property alias cover: cover
                    // Three sizes: the window's own picture cache keeps pictures by address and
                    // size, so neighbouring rows meet only in ours.
                    Cover {
                        id: cover; objectName: "cover"
                        width: 63 + index % 3; height: width
                        address: server + "/covers/" + Math.floor(index / 10) + ".png"
                    }
                }
            })", QUrl());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        auto* list = qobject_cast<QQuickItem*>(component.create(view.rootContext()));
        QVERIFY(list);
        view.setContent(QUrl(), &component, list);
        view.resize(400, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const auto scrollTo = [&](qreal y) {
            list->setProperty("contentY", y);
            QTest::qWait(20);
        };
        const qreal end = 500 * 80 - 600;
        for (qreal y = 0; y <= end; y += 240)
            scrollTo(y);
        scrollTo(end);
        QTRY_VERIFY_WITH_TIMEOUT(provider->cache()->fetchCount() == 50
                                     && provider->cache()->status(server.url(QStringLiteral("/covers/49.png")))
                                            == CoverCache::Status::ready,
                                 20000);
        for (qreal y = end; y >= 0; y -= 240)
            scrollTo(y);
        scrollTo(0);

        // The rows on screen show their covers, loaded.
        QTRY_COMPARE(list->property("contentY").toReal(), 0.0);
        // Delegates hang in the visual tree only.
        QList<QQuickItem*> covers;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("cover"))
                covers << item;
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(list);
        int shown = 0;
        for (QQuickItem* item : covers) {
            const qreal y = item->mapToItem(list, QPointF()).y();
            if (!item->isVisible() || y + item->height() <= 0 || y >= list->height())
                continue;
            QTRY_COMPARE(item->property("status").toInt(), 1 /* Image.Ready */);
            ++shown;
        }
        QVERIFY(shown >= 7);
        for (int i = 0; i < 50; ++i) {
            const QString path = QStringLiteral("/covers/%1.png").arg(i);
            QCOMPARE(server.requestCount(path.toUtf8()), 1);
            const QImage kept = provider->cache()->cached(server.url(path));
            QVERIFY(!kept.isNull());
            // Kept small: a 400-pixel cover is not held whole.
            QCOMPARE(kept.width(), CoverCache::maxSide);
        }
        QCOMPARE(provider->cache()->fetchCount(), 50);
    }

    void brokenCoverFailsCleanly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fetches");   // how many fetches the broken address costs, ever
        QTest::addColumn<int>("requests");  // what the server sees of them
        QTest::addRow("not found") << "404" << 1 << 1;
        QTest::addRow("not an image") << "html" << 1 << 1;
        QTest::addRow("cut image") << "cut" << 1 << 1;
        // Qt sends a request once more on its own when the connection closes before any answer.
        QTest::addRow("connection closed") << "closed" << 1 << 2;
        QTest::addRow("not an address") << "garbage" << 0 << 0;
        QTest::addRow("relative address") << "relative" << 0 << 0;
    }
    void brokenCoverFailsCleanly()
    {
        QFETCH(QString, kind);
        QFETCH(int, fetches);
        QFETCH(int, requests);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        TestHttpServer server;
        HttpResponse answer;
        if (kind == QLatin1String("404"))
            answer = HttpResponse::text("gone", 404);
        else if (kind == QLatin1String("html"))
            answer = HttpResponse::text("<html><body>Cover</body></html>");
        else if (kind == QLatin1String("cut"))
            answer = HttpResponse::text(png(200, Qt::red).left(40));
        else
            answer.closeWithoutAnswer = true;
        server.serve("/cover.jpg", answer);
        const QString address = kind == QLatin1String("garbage")    ? QStringLiteral("http://[::1")
                                : kind == QLatin1String("relative") ? QStringLiteral("covers/a.jpg")
                                                                     : server.url(QStringLiteral("/cover.jpg"));

        CoverImageProvider provider;
        // Twice, and the second time after the first has failed: the failure is remembered.
        for (int round = 0; round < 2; ++round) {
            const QImage image = provide(provider, encoded(address) + QStringLiteral("?round=0.15"), QSize(65, 65));
            QCOMPARE(image.size(), QSize(65, 65));
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(qAlpha(image.pixel(32, 32)), 0);
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
        QCOMPARE(provider.cache()->status(address), CoverCache::Status::missing);
        QCOMPARE(provider.cache()->fetchCount(), fetches);
        QCOMPARE(server.requestCount("/cover.jpg"), requests);
    }

    // A good cover through the provider: scaled to the asked size, corners cut, middle intact;
    // an address with its own query and fragment reaches the server whole.
    void coverIsScaledAndRounded()
    {
        TestHttpServer server;
        HttpResponse answer = HttpResponse::text(png(300, Qt::blue));
        server.serve("/art", answer);
        const QString address = server.url(QStringLiteral("/art?size=large&x=1#top"));
        CoverImageProvider provider;
        const QImage image = provide(provider, encoded(address) + QStringLiteral("?round=0.15"), QSize(130, 130));
        QCOMPARE(image.size(), QSize(130, 130));
        QCOMPARE(QColor(image.pixel(65, 65)), QColor(Qt::blue));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(129, 129)), 0);
        QCOMPARE(qAlpha(image.pixel(65, 0)), 255);
        QCOMPARE(server.requestCount("/art"), 1);
        QCOMPARE(server.requests().constFirst().target, QByteArray("/art?size=large&x=1"));
        // Another size of the same cover comes from memory.
        QCOMPARE(provide(provider, encoded(address), QSize(65, 65)).size(), QSize(65, 65));
        QCOMPARE(server.requestCount("/art"), 1);
    }
};

QTEST_MAIN(TestCovers)

#include "test_covers.moc"
