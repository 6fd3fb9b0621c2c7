/*
 * Turns raw answer headers into numbers and verdicts: Content-Length and the Content-Range start
 * are parsed into optionals, and judgeRangeAnswer combines the status with that start to sort a
 * ranged answer.
 */
#include "download/ResumeRules.h"

namespace vorna::resume {

std::optional<qint64> contentLength(const std::optional<QByteArray>& header)
{
    if (!header)
        return std::nullopt;
    bool ok = false;
    const qint64 value = header->trimmed().toLongLong(&ok);
    // Junk such as "12abc" fails the parse, and "-5" parses but is negative, so both yield
    // nothing.
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> contentRangeStart(const std::optional<QByteArray>& header)
{
    if (!header)
        return std::nullopt;
    QByteArray value = header->trimmed();
    if (!value.startsWith("bytes "))
        return std::nullopt;
    value = value.mid(6);
    const qsizetype dash = value.indexOf('-');
    if (dash <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 first = value.left(dash).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return first;
}

bool canResume(qint64 have, std::optional<qint64> total)
{
    return total && *total > 0 && have < *total;
}

RangeAnswer judgeRangeAnswer(const AnswerHeaders& headers, qint64 have)
{
    // A missing or unparseable start compares unequal to `have`, so it counts as otherPart.
    if (headers.status == 206)
        return contentRangeStart(headers.contentRange) == have ? RangeAnswer::append : RangeAnswer::otherPart;
    if (headers.status == 200)
        return RangeAnswer::wholeFile;
    if (headers.status >= 200 && headers.status < 300)
        return RangeAnswer::refused;
    return RangeAnswer::errorPage;
}

}  // namespace vorna::resume
