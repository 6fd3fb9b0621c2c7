/*
 * Converts between ProductState values and their names through the single table kNames, which is
 * searched in both directions. The stored form is the name behind the "ProductState." prefix, and
 * reading a text back throws for any name the table lacks.
 */
#include "model/ProductState.h"

#include <array>
#include <utility>

namespace vorna {

namespace {

constexpr std::array<std::pair<ProductState, const char*>, 11> kNames{{
    {ProductState::idle, "idle"},
    {ProductState::downloading, "downloading"},
    {ProductState::downloaded, "downloaded"},
    {ProductState::paused, "paused"},
    {ProductState::pending, "pending"},
    {ProductState::converting, "converting"},
    {ProductState::converted, "converted"},
    {ProductState::finished, "finished"},
    {ProductState::canceled, "canceled"},
    {ProductState::error, "error"},
    {ProductState::inprogress, "inprogress"},
}};

const QString kPrefix = QStringLiteral("ProductState.");

}  // namespace

QString productStateName(ProductState state)
{
    for (const auto& [value, name] : kNames) {
        if (value == state)
            return QString::fromLatin1(name);
    }
    // A value missing from the table comes out as its number, which productStateFromText would
    // then refuse.
    return QString::number(int(state));
}

QString productStateText(ProductState state)
{
    return kPrefix + productStateName(state);
}

ProductState productStateFromText(const QString& text)
{
    QString name = text;
    // remove() drops every occurrence of the prefix, so both "ProductState.paused" and a bare
    // "paused" read as paused.
    name.remove(kPrefix);
    for (const auto& [value, n] : kNames) {
        if (name == QLatin1String(n))
            return value;
    }
    throw UnknownStateError("unknown product state \"" + text.toStdString() + "\"");
}

}  // namespace vorna
