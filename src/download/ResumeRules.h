#pragma once

#include <QByteArray>

#include <optional>

// What a transfer makes of the headers of an answer: whether a partial file can be resumed, and
// whether the body of an answer goes into the file. Pure functions: the download task hands in
// the status and the raw header values, so that hostile headers can be tried without a server.
namespace vorna::resume {

// The headers that decide a transfer; a header the answer did not carry is empty.
struct AnswerHeaders {
    int status = 0;
    std::optional<QByteArray> contentLength;
    std::optional<QByteArray> contentRange;
};

// Content-Length as a byte count: a whole number, 0 or more; nothing for anything else.
std::optional<qint64> contentLength(const std::optional<QByteArray>& header);

// First byte of "Content-Range: bytes first-last/total"; nothing when the header does not have
// that shape.
std::optional<qint64> contentRangeStart(const std::optional<QByteArray>& header);

// A partial file of `have` bytes can be continued when the file's size is known (the HEAD's
// Content-Length) and larger; otherwise the whole file is fetched again.
bool canResume(qint64 have, std::optional<qint64> total);

enum class RangeAnswer {
    append,     // 206 from the first missing byte: the body continues the partial file
    wholeFile,  // 200: the range was ignored, the body is the whole file, the file starts over
    otherPart,  // 206 from another offset: appending it would corrupt the file, start over
    refused,    // another 2xx: no body wanted
    errorPage,  // not 2xx: the body is an error page, the transfer fails
};

// The answer to "Range: bytes=<have>-…".
RangeAnswer judgeRangeAnswer(const AnswerHeaders& headers, qint64 have);

}  // namespace vorna::resume
