/*
 * Decides whether an installer may run, in one of two ways. One is a detached Ed25519ph signature,
 * checked by streaming the file through libsodium's multi-part signing API against the configured
 * public key. The other is the platform's own code-signature check. The libsodium entry points are
 * reached through a table that is built once, either from the linked library or by loading it at
 * first use. Every failure returns false and, when an error string is given, puts the reason in
 * it.
 */
#include "startup/InstallerVerifier.h"

#include "core/LibrarySymbols.h"
#include "platform/Platform.h"

#include <QFile>
#include <QLibrary>

#include <sodium.h>


namespace vorna {

namespace {

// Accepts hex (64 digits) or base64 of exactly `size` bytes.
QByteArray decodeKeyMaterial(const QByteArray& text, int size)
{
    const QByteArray trimmed = text.trimmed();
    // Hex is tried only when the length is exactly twice `size`, e.g. 64 characters for a 32-byte
    // key. fromHex skips invalid characters, so the round-trip comparison rejects any input that
    // was not pure hex.
    if (trimmed.size() == size * 2) {
        const QByteArray hex = QByteArray::fromHex(trimmed);
        if (hex.size() == size && hex.toHex() == trimmed.toLower())
            return hex;
    }
    // Without AbortOnBase64DecodingErrors, malformed input could decode to partial bytes; with it,
    // the result converts to false.
    const auto b64 = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (b64 && b64.decoded.size() == size)
        return b64.decoded;
    // An empty array means failure; callers test its emptiness or its size.
    return {};
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// libsodium checks an installer only when an update is installed. Linked with the program it
// was mapped and relocated at every start; on Linux it is loaded at the first check instead.
struct SodiumLibrary {
    decltype(&::sodium_init) init = nullptr;
    decltype(&::crypto_sign_init) sign_init = nullptr;
    decltype(&::crypto_sign_update) sign_update = nullptr;
    decltype(&::crypto_sign_final_verify) sign_final_verify = nullptr;
    QString error;  // why it cannot be used, when empty members remain
};

const SodiumLibrary& sodium()
{
    // The static local is built once, so a failed load and its error stay cached for the life of
    // the process and are never retried.
    static const SodiumLibrary loaded = [] {
        SodiumLibrary l;
#if defined(VORNA_SODIUM_AT_FIRST_USE)
        // Never unloaded: the process keeps it once it is in.
        static QLibrary library(QStringLiteral("sodium"), 23);
        if (!library.load()) {
            l.error = QStringLiteral("libsodium cannot be loaded: %1").arg(library.errorString());
            return l;
        }
        LibrarySymbols symbols(library);
        symbols.resolve(l.init, "sodium_init");
        symbols.resolve(l.sign_init, "crypto_sign_init");
        symbols.resolve(l.sign_update, "crypto_sign_update");
        symbols.resolve(l.sign_final_verify, "crypto_sign_final_verify");
        // When symbols are missing, some pointers may still be null; the error text tells callers
        // not to use the table.
        if (!symbols.complete())
            l.error = QStringLiteral("libsodium lacks functions this program uses: %1").arg(library.fileName());
#else
        // When linked directly, every pointer is set and error stays empty, so the checks in
        // verifyDetached always pass.
        l.init = &::sodium_init;
        l.sign_init = &::crypto_sign_init;
        l.sign_update = &::crypto_sign_update;
        l.sign_final_verify = &::crypto_sign_final_verify;
#endif
        return l;
    }();
    return loaded;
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
    // This must come before any call through the table, because the function pointers may be null
    // when the error is set.
    if (!sodium().error.isEmpty()) {
        setError(error, sodium().error);
        return false;
    }
    // sodium_init returns 0 on its first call and 1 on later ones, so calling it on every
    // verification is fine; only a negative value is a failure.
    if (sodium().init() < 0) {
        setError(error, QStringLiteral("libsodium could not be initialised"));
        return false;
    }
    const QByteArray key = decodeKeyMaterial(publicKey_.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    if (key.isEmpty()) {
        setError(error, QStringLiteral("no usable installer public key is configured"));
        return false;
    }
    // Exactly 64 bytes are taken as the raw signature; anything else must decode as hex (128
    // characters) or base64 to 64 bytes.
    QByteArray sig = signature.size() == crypto_sign_BYTES ? signature : decodeKeyMaterial(signature, crypto_sign_BYTES);
    if (sig.size() != crypto_sign_BYTES) {
        setError(error, QStringLiteral("the installer signature is malformed"));
        return false;
    }

    // Ed25519ph over the streamed file, so a large installer is never held in memory.
    if (!file.isOpen() || !file.seek(0)) {
        // The file has to be open and rewound, so the whole content is hashed even if the caller
        // already read from it.
        setError(error, QStringLiteral("the installer cannot be read: %1").arg(file.errorString()));
        return false;
    }
    crypto_sign_state state;
    sodium().sign_init(&state);
    for (;;) {
        // The file is read in chunks of 1 << 20 = 1048576 bytes.
        const QByteArray chunk = file.read(1 << 20);
        // read returns an empty array both at end of file and on an error; the atEnd test below
        // tells the two apart.
        if (chunk.isEmpty())
            break;
        sodium().sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(chunk.size()));
    }
    // A loop that stopped before the end means a read failed, so the hash covers only part of the
    // file.
    if (!file.atEnd()) {
        setError(error, QStringLiteral("the installer cannot be read: %1").arg(file.errorString()));
        return false;
    }
    // sig is a modifiable array because crypto_sign_final_verify takes a non-const signature
    // pointer; a return of 0 means the signature is valid.
    const bool ok = sodium().sign_final_verify(&state, reinterpret_cast<unsigned char*>(sig.data()),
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
        // Unsupported leaves the switch and falls through to the error below, so a platform
        // without a check never trusts the file.
        break;
    }
    setError(error, QStringLiteral("this system has no code-signature check"));
    return false;
}

}  // namespace vorna
