#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vorna {

// A semantic version (major.minor.patch[-pre][+build]). Precedence ignores the build part.
struct Version {
    int major = 0;
    int minor = 0;
    int patch = 0;
    QStringList preRelease;  // dot-separated identifiers after "-"
    QString build;           // text after "+", empty when absent

    // Accepts "1", "1.4" and "1.4.0" (missing numbers count as 0), with optional pre-release and build.
    static std::optional<Version> parse(const QString& text);

    QString toString() const;

    // <0, 0, >0 by semantic-version precedence.
    static int compare(const Version& a, const Version& b);

    friend bool operator<(const Version& a, const Version& b) { return compare(a, b) < 0; }
    friend bool operator>(const Version& a, const Version& b) { return compare(a, b) > 0; }
    friend bool operator==(const Version& a, const Version& b) { return compare(a, b) == 0; }
};

}  // namespace vorna
