#pragma once

#include <QNetworkAccessManager>

#include <memory>

namespace vorna {

class CurlDriver;

// A network access manager whose GET and HEAD requests to web addresses are carried out by
// libcurl's multi interface on this thread's event loop (socket notifiers and one timer), and
// whose other requests go to Qt as usual. The replies behave like Qt's own as far as the
// download task can tell: the same signals in the same order, the same attributes, raw headers
// and error codes, the read buffer limit, abort(). What differs is underneath: curl reads the
// status line and the headers in large blocks where Qt 6.4's HTTP channel reads them one byte
// per system call, and no second thread hands every block over.
//
// The body can go from curl's receive buffer straight to the file (DirectBody), so the download
// task's writes cost no copy of ours either.
//
// Built with VORNA_CURL_TRANSFERS, the default except on Windows (bench/transfer/README.md,
// "libcurl backend").
class CurlNetworkAccess : public QNetworkAccessManager {
public:
    explicit CurlNetworkAccess(QObject* parent = nullptr);
    ~CurlNetworkAccess() override;

    // Loads libcurl on a worker thread, once, so that the first transfer need not wait for the
    // dynamic loader (about 15 ms of CPU here, bench/transfer/README.md). A transfer that comes
    // earlier waits for the loading already under way. Call it where downloads are known to be
    // coming, not at every start of the program.
    static void preload();

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    std::shared_ptr<CurlDriver> driver_;
};

}  // namespace vorna
