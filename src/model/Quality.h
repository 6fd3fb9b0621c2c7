#pragma once

#include <QString>

#include <optional>

namespace vorna::detail {

// Bit depth and sampling rate as "<bits><bitUnit><kHz><rateUnit>", e.g. "24-Bit - 96 kHz".
// Whole kilohertz values read without a fraction.
QString qualityText(std::optional<qint64> bitDepth, std::optional<qint64> samplingRate,
                    const QString& bitUnit, const QString& rateUnit);

}  // namespace vorna::detail
