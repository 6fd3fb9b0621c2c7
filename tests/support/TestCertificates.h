#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vorna::test {

// A throwaway certificate authority made at test time with the openssl command, and server
// certificates it signs, for TestHttpServer's TLS mode. Nothing is written outside a temporary
// folder that goes with the object.
class TestCertificates {
public:
    // Makes the authority; throws std::runtime_error when openssl is missing or fails.
    explicit TestCertificates(const QString& authorityName = QStringLiteral("Vorna Test Authority"));

    QSslCertificate authority() const { return authority_; }

    // A server configuration presenting a new key and a certificate for `dnsNames` (subject
    // alternative names; the first is also the common name), signed by this authority.
    QSslConfiguration serverConfiguration(const QStringList& dnsNames) const;

private:
    QString run(const QStringList& arguments) const;

    QTemporaryDir dir_;
    QSslCertificate authority_;
    mutable int issued_ = 0;
};

// While it lives, the process's default TLS configuration trusts `authority` besides what it
// trusted before: the one channel through which a test makes the program accept its servers.
// Certificate checks stay as they are; the previous default comes back on destruction.
class TrustedAuthority {
public:
    explicit TrustedAuthority(const QSslCertificate& authority);
    ~TrustedAuthority();
    TrustedAuthority(const TrustedAuthority&) = delete;
    TrustedAuthority& operator=(const TrustedAuthority&) = delete;

private:
    QSslConfiguration previous_;
};

}  // namespace vorna::test
