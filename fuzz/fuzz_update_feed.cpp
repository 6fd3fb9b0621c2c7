// The update feed (updates.json) and the version comparison that decides whether to offer an
// update. The first byte picks: 0, the rest is the feed's body; 1, the rest is three versions,
// one a line, whose comparisons must form an order.

#include "FuzzSupport.h"

#include "core/Version.h"
#include "startup/UpdateFeed.h"

using namespace vorna;
using vorna::fuzz::check;

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// A version written out reads back as the same version.
void roundTrip(const Version& v)
{
    const QString text = v.toString();
    const auto again = Version::parse(text);
    check(again.has_value(), "a version we wrote is not readable", text);
    check(Version::compare(*again, v) == 0 && again->toString() == text, "a version changed when written", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz::bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        try {
            const UpdateOffer offer = UpdateOffer::fromFeed(rest);
            roundTrip(offer.version);
        } catch (const UpdateFeedError&) {
        }
        return 0;
    }

    const QList<QByteArray> f = fuzz::fields(rest, 3);
    std::optional<Version> v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = Version::parse(QString::fromUtf8(f[i]));
        if (v[i]) {
            roundTrip(*v[i]);
            check(Version::compare(*v[i], *v[i]) == 0, "a version differs from itself", v[i]->toString());
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (v[i] && v[j])
                check(sign(Version::compare(*v[i], *v[j])) == -sign(Version::compare(*v[j], *v[i])),
                      "comparison is not antisymmetric", v[i]->toString() + QLatin1Char(' ') + v[j]->toString());
    if (v[0] && v[1] && v[2]) {
        const QString all = v[0]->toString() + QLatin1Char(' ') + v[1]->toString() + QLatin1Char(' ') + v[2]->toString();
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                for (int c = 0; c < 3; ++c)
                    if (Version::compare(*v[a], *v[b]) <= 0 && Version::compare(*v[b], *v[c]) <= 0)
                        check(Version::compare(*v[a], *v[c]) <= 0, "comparison is not transitive", all);
    }
    return 0;
}
