/*
 * Turns the raw body of the update feed into an UpdateOffer, raising UpdateFeedError for each way
 * the body can fail to be one.
 */
#include "startup/UpdateFeed.h"

#include <nlohmann/json.hpp>

namespace vorna {

UpdateOffer UpdateOffer::fromFeed(const QByteArray& body)
{
    nlohmann::ordered_json json;
    try {
        // JSON errors are rewrapped, so callers need to catch only UpdateFeedError, a
        // std::runtime_error.
        json = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw UpdateFeedError(std::string("the update feed is not JSON: ") + e.what());
    }
    if (!json.is_object())
        throw UpdateFeedError(std::string("the update feed is not an object but ") + json.type_name());
    const auto versionValue = json.find("version");
    const auto installerValue = json.find("installer");
    // Both keys are required and other keys are ignored: {"version": "1.2.0"} alone throws.
    if (versionValue == json.end() || installerValue == json.end())
        throw UpdateFeedError("the update feed lacks \"version\" or \"installer\"");
    if (!versionValue->is_string() || !installerValue->is_string())
        throw UpdateFeedError("the update feed's \"version\" and \"installer\" must be texts");
    const QString versionText = QString::fromStdString(versionValue->get<std::string>());
    const auto version = Version::parse(versionText);
    if (!version)
        throw UpdateFeedError(("unparsable version " + versionText).toStdString());
    // The installer text is not checked here; installUpdate refuses anything but http(s) before
    // downloading.
    return UpdateOffer{*version, QString::fromStdString(installerValue->get<std::string>())};
}

}  // namespace vorna
