#pragma once

#include <QtGlobal>

#include <functional>

namespace vorna {

// A reply that can hand the rest of its body straight to a writer as it arrives, instead of
// keeping it for read(): the bytes then go from the network's receive buffer to the file without
// growing buffers of ours in between (at most one receive block is gathered, so that the file is
// written in large pieces). The writer returns false to stop the transfer; the reply then ends
// with an error. Everything received is written before the reply signals readyRead or finished.
//
// Bytes already received stay readable; only what arrives after the writer is set goes to it, so
// read everything first. Qt's own replies do not offer this.
class DirectBody {
public:
    using Writer = std::function<bool(const char* data, qint64 size)>;

    virtual ~DirectBody() = default;
    virtual void setBodyWriter(Writer writer) = 0;
};

}  // namespace vorna
