/*
 * Parses and orders semantic versions. parse takes off a leading "v", then the build after the
 * first "+", then the pre-release after the first "-", and requires one to three all-digit numbers
 * in what is left. compare ranks by the three numbers, then by the pre-release identifiers, and
 * ignores the build.
 */
#include "core/Version.h"

#include <QRegularExpression>

namespace vorna {

namespace {

// Empty text is not numeric, so "1..2" fails at its empty middle part.
bool isNumericIdentifier(const QString& id)
{
    if (id.isEmpty())
        return false;
    for (QChar c : id)
        if (!c.isDigit())
            return false;
    return true;
}

bool isValidIdentifier(const QString& id)
{
    // Compiled once. The "+" rejects empty identifiers, so "1.0-a..b" fails.
    static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z-]+$"));
    return re.match(id).hasMatch();
}

}  // namespace

std::optional<Version> Version::parse(const QString& input)
{
    QString text = input.trimmed();
    if (text.startsWith(QLatin1Char('v')))
        text.remove(0, 1);

    Version v;
    // The build is cut off first, so a "-" inside it, as in "1.0+x-y", stays part of the build and
    // does not start a pre-release.
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        v.build = text.mid(plus + 1);
        text.truncate(plus);
        if (v.build.isEmpty())
            return std::nullopt;
        for (const QString& id : v.build.split(QLatin1Char('.')))
            if (!isValidIdentifier(id))
                return std::nullopt;
    }
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const QString pre = text.mid(dash + 1);
        text.truncate(dash);
        if (pre.isEmpty())
            return std::nullopt;
        v.preRelease = pre.split(QLatin1Char('.'));
        for (const QString& id : v.preRelease)
            if (!isValidIdentifier(id))
                return std::nullopt;
    }

    // "v1.4-rc.1" leaves "1.4" here: major 1 and minor 4, with patch keeping its default 0. An
    // empty remainder splits into one empty part, which fails the digit check.
    const QStringList numbers = text.split(QLatin1Char('.'));
    if (numbers.isEmpty() || numbers.size() > 3)
        return std::nullopt;
    int* fields[] = {&v.major, &v.minor, &v.patch};
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (!isNumericIdentifier(numbers[i]))
            return std::nullopt;
        bool ok = false;
        *fields[i] = numbers[i].toInt(&ok);
        // Digit strings beyond the int range fail toInt and reject the whole version.
        if (!ok)
            return std::nullopt;
    }
    return v;
}

QString Version::toString() const
{
    QString s = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
    if (!preRelease.isEmpty())
        s += QLatin1Char('-') + preRelease.join(QLatin1Char('.'));
    if (!build.isEmpty())
        s += QLatin1Char('+') + build;
    return s;
}

int Version::compare(const Version& a, const Version& b)
{
    if (a.major != b.major)
        return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor)
        return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch)
        return a.patch < b.patch ? -1 : 1;
    // A pre-release ranks below the release it leads to.
    if (a.preRelease.isEmpty() != b.preRelease.isEmpty())
        return a.preRelease.isEmpty() ? 1 : -1;
    // Identifiers are compared pair by pair up to the shorter list; when all of those are equal,
    // the longer list ranks higher, so 1.0.0-alpha is below 1.0.0-alpha.1.
    const qsizetype n = std::min(a.preRelease.size(), b.preRelease.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString& x = a.preRelease[i];
        const QString& y = b.preRelease[i];
        const bool xn = isNumericIdentifier(x);
        const bool yn = isNumericIdentifier(y);
        if (xn && yn) {
            // Compared by value, so "rc.10" ranks above "rc.9", which a text comparison would
            // reverse.
            const qulonglong xv = x.toULongLong();
            const qulonglong yv = y.toULongLong();
            if (xv != yv)
                return xv < yv ? -1 : 1;
        } else if (xn != yn) {
            return xn ? -1 : 1;  // numeric identifiers rank below alphanumeric ones
        } else if (const int c = QString::compare(x, y, Qt::CaseSensitive); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    if (a.preRelease.size() != b.preRelease.size())
        return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
    return 0;
}

}  // namespace vorna
