#include "startup/InstallerVerifier.h"

#include "platform/Platform.h"

#include <QFile>

#include <sodium.h>

namespace vorna {

namespace {

// Accepts hex (64 digits) or base64 of exactly `size` bytes.
QByteArray decodeKeyMaterial(const QByteArray& text, int size)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.size() == size * 2) {
        const QByteArray hex = QByteArray::fromHex(trimmed);
        if (hex.size() == size && hex.toHex() == trimmed.toLower())
            return hex;
    }
    const auto b64 = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (b64 && b64.decoded.size() == size)
        return b64.decoded;
    return {};
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

}  // namespace

InstallerVerifier::InstallerVerifier(QString publicKey) : publicKey_(std::move(publicKey)) {}

bool InstallerVerifier::verifyDetached(const QString& filePath, const QByteArray& signature, QString* error) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return false;
    }
    return verifyDetached(file, signature, error);
}

bool InstallerVerifier::verifyDetached(QIODevice& file, const QByteArray& signature, QString* error) const
{
    if (sodium_init() < 0) {
        setError(error, QStringLiteral("libsodium could not be initialised"));
        return false;
    }
    const QByteArray key = decodeKeyMaterial(publicKey_.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    if (key.isEmpty()) {
        setError(error, QStringLiteral("no usable installer public key is configured"));
        return false;
    }
    QByteArray sig = signature.size() == crypto_sign_BYTES ? signature : decodeKeyMaterial(signature, crypto_sign_BYTES);
    if (sig.size() != crypto_sign_BYTES) {
        setError(error, QStringLiteral("the installer signature is malformed"));
        return false;
    }

    // Ed25519ph over the streamed file, so a large installer is never held in memory.
    if (!file.isOpen() || !file.seek(0)) {
        setError(error, QStringLiteral("the installer cannot be read: %1").arg(file.errorString()));
        return false;
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    for (;;) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(chunk.size()));
    }
    if (!file.atEnd()) {
        setError(error, QStringLiteral("the installer cannot be read: %1").arg(file.errorString()));
        return false;
    }
    const bool ok = crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(sig.data()),
                                             reinterpret_cast<const unsigned char*>(key.constData())) == 0;
    if (!ok)
        setError(error, QStringLiteral("the installer signature does not match"));
    return ok;
}

bool InstallerVerifier::verifyWithOperatingSystem(const QString& filePath, QString* error)
{
    switch (platform::current().verifyCodeSignature(filePath.toStdString())) {
    case platform::SignatureStatus::Valid:
        return true;
    case platform::SignatureStatus::Invalid:
        setError(error, QStringLiteral("the installer's code signature is not trusted"));
        return false;
    case platform::SignatureStatus::Unsupported:
        break;
    }
    setError(error, QStringLiteral("this system has no code-signature check"));
    return false;
}

}  // namespace vorna
