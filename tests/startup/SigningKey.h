/*
 * Generates a fresh Ed25519 key pair for each instance and makes detached signatures with
 * libsodium's multi-part API. Tests use it to sign content and to give the public key, raw or as
 * base64, to the code under test.
 */
#pragma once

#include <QByteArray>

#include <sodium.h>

namespace vorna::test {

// A throw-away Ed25519 key that signs files the way our release tooling does (Ed25519ph).
struct SigningKey {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];

    SigningKey()
    {
        // libsodium must be initialised before it generates any key; if it cannot be, the whole
        // test process stops.
        if (sodium_init() < 0)
            qFatal("libsodium unavailable");
        crypto_sign_keypair(pk, sk);
    }

    QByteArray publicKeyBase64() const
    {
        return QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64();
    }

    QByteArray sign(const QByteArray& data) const
    {
        crypto_sign_state state;
        crypto_sign_init(&state);
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()));
        QByteArray sig(crypto_sign_BYTES, '\0');
        // The multi-part API signs a hash of the whole input (Ed25519ph), so a verifier has to
        // check in the same prehashed mode. The length pointer is null because the signature is
        // always crypto_sign_BYTES long.
        crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(sig.data()), nullptr, sk);
        return sig;
    }
};

}  // namespace vorna::test
