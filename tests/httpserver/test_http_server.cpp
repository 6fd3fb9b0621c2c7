/*
 * Checks the test HTTP server by sending it real requests through QNetworkAccessManager and
 * comparing what arrives with what each response was set up to do. The private fetch helper runs
 * one request on this thread's event loop and packs status, error, body, lower-cased headers and
 * the number of readyRead signals into a Fetched value. Each slot builds its own TestHttpServer,
 * sets a response with serve or route, fetches, and compares bodies against patternBytes slices.
 * Only the network access manager is shared between slots.
 */
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtTest>

#include <memory>

using vorna::test::HttpRequest;
using vorna::test::HttpResponse;
using vorna::test::TestHttpServer;

namespace {

// What one request yielded. A status of 0 means no HTTP answer was parsed, as the tests for a
// silent close and for timeouts expect. progressSignals counts readyRead emissions, which lets the
// throttling test see that the body came in several pieces.
struct Fetched {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;  // lower-cased names
    int progressSignals = 0;
};

}  // namespace

// One QNetworkAccessManager serves every slot; the servers are local to each slot, so no routes or
// recorded requests carry over between tests.
class TestHttpServerSelf : public QObject {
    Q_OBJECT

    QNetworkAccessManager nam_;

    // Runs one request to completion on this thread's loop.
    Fetched fetch(const QString& url, const QByteArray& method = "GET",
                  const QList<QPair<QByteArray, QByteArray>>& headers = {}, const QByteArray& body = {},
                  int transferTimeoutMs = 0)
    {
        QNetworkRequest request{QUrl(url)};
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        // A timeout is set only when positive; with 0 the request keeps Qt's default, and only the
        // 20-second wait below bounds it.
        if (transferTimeoutMs > 0)
            request.setTransferTimeout(transferTimeoutMs);
        // A custom "HEAD" would make Qt wait for the announced body; the real one knows better.
        std::unique_ptr<QNetworkReply> reply(method == "HEAD" ? nam_.head(request)
                                                              : nam_.sendCustomRequest(request, method, body));
        // The lambdas capture out, done and reply by reference. They must stop firing before fetch
        // returns, which happens when the unique_ptr deletes the reply and with it these
        // connections.
        Fetched out;
        connect(reply.get(), &QNetworkReply::readyRead, this, [&] {
            ++out.progressSignals;
            out.body += reply->readAll();
        });
        bool done = false;
        connect(reply.get(), &QNetworkReply::finished, this, [&] { done = true; });
        // QTRY_VERIFY_WITH_TIMEOUT expands to a plain return on failure, which cannot compile in a
        // function returning Fetched, so it runs inside a void lambda. On timeout the test is
        // marked failed, but fetch still returns what it has.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 20000); }();
        // Picks up bytes still buffered after the last readyRead, for example when finished and
        // the final data arrive in the same loop pass.
        if (reply->isOpen())
            out.body += reply->readAll();
        // The attribute is invalid when no HTTP status line was received, and toInt then yields 0.
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.error = reply->error();
        // Names are lower-cased so lookups such as "content-length" match whatever casing the
        // server wrote.
        for (const auto& [name, value] : reply->rawHeaderPairs())
            out.headers.insert(name.toLower(), value);
        return out;
    }

private slots:
    void answersAnyStatusAndRecordsRequests_data()
    {
        QTest::addColumn<int>("status");
        // The list covers success, client-error and server-error codes, plus 204, where the client
        // must deliver no body.
        for (int status : {200, 201, 204, 299, 404, 500, 503})
            QTest::addRow("%d", status) << status;
    }
    void answersAnyStatusAndRecordsRequests()
    {
        QFETCH(int, status);
        TestHttpServer server;
        server.serve("/s", HttpResponse::text("hello", status));
        // The brackets and comma in the query check that the raw target is recorded byte for byte
        // while path stops at the '?'.
        const Fetched f = fetch(server.url("/s?token[]=a,b"), "POST", {{"X-Thing", "yes"}}, "payload");
        QCOMPARE(f.status, status);
        QCOMPARE(f.body, status == 204 ? QByteArray() : QByteArray("hello"));
        QCOMPARE(server.requestCount("/s"), 1);
        const HttpRequest r = server.requests().constFirst();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/s?token[]=a,b"));
        QCOMPARE(r.path, QByteArray("/s"));
        QCOMPARE(r.headers.value("x-thing"), QByteArray("yes"));
        QCOMPARE(r.body, QByteArray("payload"));
        server.clearRequests();
        QCOMPARE(server.requests().size(), 0);
    }

    void unknownPathIs404AndHandlerSeesRequest()
    {
        TestHttpServer server;
        server.route("/echo", [](const HttpRequest& r) { return HttpResponse::text(r.target); });
        // An unmatched path answers 404 but is still counted, as the requestCount check for
        // "/nothing" shows.
        QCOMPARE(fetch(server.url("/nothing")).status, 404);
        const Fetched f = fetch(server.url("/echo?x=1"));
        QCOMPARE(f.body, QByteArray("/echo?x=1"));
        QCOMPARE(server.requestCount("/nothing"), 1);
        QCOMPARE(server.requestCount("/echo"), 1);
    }

    void headHasLengthButNoBody()
    {
        TestHttpServer server;
        server.serve("/f", HttpResponse::text(QByteArray(1234, 'x')));
        // The real HEAD call is used; the test expects the full length announced while no body
        // bytes are read.
        const Fetched f = fetch(server.url("/f"), "HEAD");
        QCOMPARE(f.status, 200);
        QCOMPARE(f.headers.value("content-length"), QByteArray("1234"));
        QVERIFY(f.body.isEmpty());
        QCOMPARE(f.error, QNetworkReply::NoError);
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<bool>("honour");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");  // last index served, inclusive
        QTest::addColumn<QByteArray>("contentRange");
        // Every row uses a 100-byte pattern. With "bytes=10-19" the served span is 10..19, so
        // from=10 and to=19 give 10 bytes.
        QTest::newRow("a-b") << QByteArray("bytes=10-19") << true << 206 << 10LL << 19LL << QByteArray("bytes 10-19/100");
        QTest::newRow("a-") << QByteArray("bytes=90-") << true << 206 << 90LL << 99LL << QByteArray("bytes 90-99/100");
        // An end of 100 equals the total, so it is clamped to the last index, 99, and 50 bytes are
        // served.
        QTest::newRow("end is total") << QByteArray("bytes=50-100") << true << 206 << 50LL << 99LL << QByteArray("bytes 50-99/100");
        // With honourRange off, the Range header is ignored: a plain 200 response with the whole
        // body and no Content-Range.
        QTest::newRow("ignored") << QByteArray("bytes=50-100") << false << 200 << 0LL << 99LL << QByteArray();
        QTest::newRow("past end") << QByteArray("bytes=100-") << true << 416 << 0LL << -1LL << QByteArray("bytes */100");
    }
    void ranges()
    {
        QFETCH(QByteArray, range);
        QFETCH(bool, honour);
        QFETCH(int, status);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QByteArray, contentRange);
        TestHttpServer server;
        HttpResponse r = HttpResponse::text(TestHttpServer::patternBytes(0, 100));
        r.honourRange = honour;
        server.serve("/f", r);
        const Fetched f = fetch(server.url("/f"), "GET", {{"Range", range}});
        QCOMPARE(f.status, status);
        QCOMPARE(f.body, TestHttpServer::patternBytes(from, to - from + 1));
        QCOMPARE(f.headers.value("content-range"), contentRange);
    }

    void liesAboutContentRangeStart()
    {
        TestHttpServer server;
        HttpResponse r = HttpResponse::text(TestHttpServer::patternBytes(0, 100));
        // Forcing the start to 0 makes the header claim 0-59 while the body is still bytes 40..99.
        // This is 60 bytes either way, so the body check still passes.
        r.contentRangeStart = 0;
        server.serve("/f", r);
        const Fetched f = fetch(server.url("/f"), "GET", {{"Range", "bytes=40-99"}});
        QCOMPARE(f.status, 206);
        QCOMPARE(f.headers.value("content-range"), QByteArray("bytes 0-59/100"));
        QCOMPARE(f.body, TestHttpServer::patternBytes(40, 60));
    }

    void dropsMidBody()
    {
        TestHttpServer server;
        HttpResponse r = HttpResponse::text(TestHttpServer::patternBytes(0, 500000));
        // The connection closes after 120000 of 500000 bytes. The client keeps the 200 status and
        // the bytes received so far, but reports RemoteHostClosedError.
        r.dropAfter = 120000;
        server.serve("/f", r);
        const Fetched f = fetch(server.url("/f"));
        QCOMPARE(f.status, 200);
        QCOMPARE(f.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(f.body, TestHttpServer::patternBytes(0, 120000));
    }

    void closesWithoutAnswer()
    {
        TestHttpServer server;
        HttpResponse r;
        r.closeWithoutAnswer = true;
        server.serve("/f", r);
        const Fetched f = fetch(server.url("/f"));
        QCOMPARE(f.status, 0);
        QCOMPARE(f.error, QNetworkReply::RemoteHostClosedError);
        // Qt sends an idempotent request once more when the connection closes before any answer.
        QVERIFY(server.requestCount("/f") >= 1);
    }

    void contentLengthFaults_data()
    {
        QTest::addColumn<int>("announced");  // -1: real length, -2: none
        QTest::addColumn<bool>("omit");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<int>("received");
        QTest::addColumn<QByteArray>("header");
        // "too long" announces 2000 but sends 1000, so the close comes early and is an error. "too
        // short" announces 400, so the client stops at 400 and reports no error. "omitted" has no
        // header, so the body runs until the connection closes.
        QTest::newRow("too long") << 2000 << false << QNetworkReply::RemoteHostClosedError << 1000 << QByteArray("2000");
        QTest::newRow("too short") << 400 << false << QNetworkReply::NoError << 400 << QByteArray("400");
        QTest::newRow("omitted") << -1 << true << QNetworkReply::NoError << 1000 << QByteArray();
    }
    void contentLengthFaults()
    {
        QFETCH(int, announced);
        QFETCH(bool, omit);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(int, received);
        QFETCH(QByteArray, header);
        TestHttpServer server;
        HttpResponse r = HttpResponse::text(TestHttpServer::patternBytes(0, 1000));
        // Only a non-negative value overrides the length; -1 keeps the real one.
        if (announced >= 0)
            r.announcedLength = announced;
        r.omitContentLength = omit;
        server.serve("/f", r);
        const Fetched f = fetch(server.url("/f"));
        QCOMPARE(f.error, error);
        QCOMPARE(f.headers.value("content-length"), header);
        QCOMPARE(f.body, TestHttpServer::patternBytes(0, received));
    }

    void slowAnswerTripsClientTimeout()
    {
        TestHttpServer server;
        HttpResponse r = HttpResponse::text("late");
        r.delayMs = 2000;
        server.serve("/slow", r);
        // A 2000 ms delay against a 300 ms transfer timeout makes Qt abort the request, and no
        // status is seen.
        const Fetched late = fetch(server.url("/slow"), "GET", {}, {}, 300);
        QCOMPARE(late.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(late.status, 0);

        r.delayMs = 100;
        // For this second fetch to succeed in time, the 100 ms response must take the place of the
        // 2000 ms one served at the same path.
        server.serve("/slow", r);
        const Fetched inTime = fetch(server.url("/slow"), "GET", {}, {}, 5000);
        QCOMPARE(inTime.error, QNetworkReply::NoError);
        QCOMPARE(inTime.body, QByteArray("late"));
    }

    void throttledBodyArrivesInPieces()
    {
        TestHttpServer server;
        HttpResponse r = HttpResponse::text(TestHttpServer::patternBytes(0, 4000));
        // 500 bytes every 20 ms sends 4000 bytes in 8 ticks. Qt may merge ticks into one
        // readyRead, so the check asks for at least 4.
        r.bytesPerTick = 500;
        r.tickMs = 20;
        server.serve("/t", r);
        const Fetched f = fetch(server.url("/t"));
        QCOMPARE(f.error, QNetworkReply::NoError);
        QCOMPARE(f.body, TestHttpServer::patternBytes(0, 4000));
        QVERIFY2(f.progressSignals >= 4, qPrintable(QString::number(f.progressSignals)));
    }

    void streamsLargeFileAndResumes()
    {
        const QString path = vorna::test::testHome() + "/big.bin";
        // 48 MiB plus 123 bytes is 50331771 bytes; the odd tail avoids a size that is an exact
        // multiple of common chunk sizes.
        const qint64 size = 48LL * 1024 * 1024 + 123;
        TestHttpServer::writePatternFile(path, size);
        TestHttpServer server;
        server.serve("/big", HttpResponse::file(path));

        QNetworkRequest request{QUrl(server.url("/big"))};
        std::unique_ptr<QNetworkReply> reply(nam_.get(request));
        // A 256 KiB read buffer bounds the memory Qt holds, and the readyRead handler drains it,
        // so the whole file never sits in memory.
        reply->setReadBufferSize(256 * 1024);
        QCryptographicHash got(QCryptographicHash::Sha256);
        qint64 received = 0;
        connect(reply.get(), &QNetworkReply::readyRead, this, [&] {
            const QByteArray chunk = reply->readAll();
            received += chunk.size();
            got.addData(chunk);
        });
        // The file is hashed as it streams; whatever is left unread after finished is added below,
        // before comparing with the file's own SHA-256.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        const QByteArray rest = reply->readAll();
        received += rest.size();
        got.addData(rest);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(received, size);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCryptographicHash want(QCryptographicHash::Sha256);
        QVERIFY(want.addData(&file));
        QCOMPARE(got.result(), want.result());

        // The end equals the size, one past the last index, so like "end is total" it is clamped
        // and the last 10 bytes come back.
        const Fetched tail = fetch(server.url("/big"), "GET", {{"Range", "bytes=" + QByteArray::number(size - 10) + "-" + QByteArray::number(size)}});
        QCOMPARE(tail.status, 206);
        QCOMPARE(tail.body, TestHttpServer::patternBytes(size - 10, 10));
    }

    void stalledPortNeverConnects()
    {
        vorna::test::StalledPort stalled;
        // Nothing ever answers on this port, so only the 500 ms transfer timeout ends the request,
        // with status 0.
        const Fetched f = fetch(stalled.url("/x"), "GET", {}, {}, 500);
        QCOMPARE(f.error, QNetworkReply::OperationCanceledError);
        QCOMPARE(f.status, 0);
    }
};

// The tests need no GUI, so a plain core application drives the event loop.
QTEST_GUILESS_MAIN(TestHttpServerSelf)
#include "test_http_server.moc"
