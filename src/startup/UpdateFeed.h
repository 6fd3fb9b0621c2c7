#pragma once

#include "core/Version.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace vorna {

// A feed that cannot be read: not JSON, not an object, "version" or "installer" missing or not
// text, or a version that is not one.
class UpdateFeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the update feed offers: {"version": "1.2.0", "installer": "https://…"}.
struct UpdateOffer {
    Version version;
    QString installer;

    // Reads the feed's body; throws UpdateFeedError.
    static UpdateOffer fromFeed(const QByteArray& body);
};

}  // namespace vorna
