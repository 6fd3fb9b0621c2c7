#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace vorna {

// Decides whether a downloaded installer may run. On Windows the operating system judges its
// code signature; elsewhere the installer must carry a detached Ed25519 signature made with the
// key whose public half the deployment settings hold. Without a key nothing is ever trusted.
class InstallerVerifier {
public:
    // `publicKey`: the 32-byte Ed25519 public key, in base64 or hex.
    explicit InstallerVerifier(QString publicKey);

    // True when `signature` (64 raw bytes, or their base64) is a valid signature of the file.
    bool verifyDetached(const QString& filePath, const QByteArray& signature, QString* error = nullptr) const;
    // The same for a file open for reading, read from its start; the file that is checked is the
    // one that can then be run, whatever happens to its name meanwhile.
    bool verifyDetached(QIODevice& file, const QByteArray& signature, QString* error = nullptr) const;

    // The platform's own code-signature check (Windows).
    static bool verifyWithOperatingSystem(const QString& filePath, QString* error = nullptr);

private:
    QString publicKey_;
};

}  // namespace vorna
