// The headers that decide a resumed download: the Content-Length of the HEAD answer, then the
// status, Content-Length and Content-Range of the answer to the range request. Lines: size of
// the partial file, HEAD Content-Length, status, Content-Length, Content-Range. A line that is
// exactly "-" stands for a header the answer did not carry.

#include "FuzzSupport.h"

#include "download/ResumeRules.h"

using namespace vorna;
using namespace vorna::resume;
using vorna::fuzz::check;

namespace {

std::optional<QByteArray> header(const QByteArray& line)
{
    if (line == "-")
        return std::nullopt;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> f = fuzz::fields(fuzz::bytes(data, size), 5);
    const qint64 have = f[0].toLongLong();  // the size of a file on disk: never negative
    if (have < 0)
        return 0;

    const std::optional<qint64> total = contentLength(header(f[1]));
    if (total) {
        check(*total >= 0, "a negative Content-Length was taken", QString::fromLatin1(f[1]));
        check(contentLength(QByteArray::number(*total)) == total, "a length does not read back",
              QString::fromLatin1(f[1]));
    }
    if (!canResume(have, total))
        return 0;
    check(total && have < *total, "resuming a file that is already complete or of unknown size");

    AnswerHeaders answer;
    answer.status = f[2].toInt();
    answer.contentLength = header(f[3]);
    answer.contentRange = header(f[4]);
    const std::optional<qint64> start = contentRangeStart(answer.contentRange);
    switch (judgeRangeAnswer(answer, have)) {
    case RangeAnswer::append:
        // Appending is only right when the body continues the file at its end.
        check(answer.status == 206 && start == have, "a body appended at the wrong place", QString::fromLatin1(f[4]));
        break;
    case RangeAnswer::otherPart:
        check(answer.status == 206 && start != have, "a fitting part was thrown away", QString::fromLatin1(f[4]));
        break;
    case RangeAnswer::wholeFile:
        check(answer.status == 200, "a whole file taken from a status other than 200");
        break;
    case RangeAnswer::refused:
        check(answer.status > 200 && answer.status < 300 && answer.status != 206, "a wrong status refused");
        break;
    case RangeAnswer::errorPage:
        check(answer.status < 200 || answer.status >= 300, "a 2xx answer taken for an error page");
        break;
    }
    return 0;
}
