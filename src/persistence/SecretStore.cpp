#include "persistence/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <qcorosignal.h>

namespace vorna {

namespace {

// Starts the job and waits for its end. A storage that never answers (a locked keyring waiting
// for a prompt nobody can see) counts as unavailable after the time-out.
QCoro::Task<SecretStore::Result> run(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    // The job is let go of only once its own code is done with it: after a time-out, by itself
    // when it ends; otherwise a turn of the loop after its end.
    job->setAutoDelete(false);
    auto finished = qCoro(job, &QKeychain::Job::finished, timeout);
    job->start();
    const auto answered = co_await finished;
    SecretStore::Result result;
    if (!answered) {
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        result.error = QStringLiteral("the credential storage did not answer");
        co_return result;
    }
    QMetaObject::invokeMethod(job, &QObject::deleteLater, Qt::QueuedConnection);
    switch (job->error()) {
    case QKeychain::NoError:
        result.status = SecretStore::Status::Ok;
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
            result.value = read->textData();
        break;
    case QKeychain::EntryNotFound:
        result.status = SecretStore::Status::NotFound;
        break;
    default:
        result.error = job->errorString();
        break;
    }
    co_return result;
}

}  // namespace

SecretStore::SecretStore(QString service, QString key, std::chrono::milliseconds timeout)
    : service_(std::move(service))
    , key_(std::move(key))
    , timeout_(timeout)
{
}

QCoro::Task<SecretStore::Result> SecretStore::read() const
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key_);
    co_return co_await run(job, timeout_);
}

QCoro::Task<SecretStore::Result> SecretStore::write(const QString& value) const
{
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key_);
    job->setTextData(value);
    co_return co_await run(job, timeout_);
}

QCoro::Task<SecretStore::Result> SecretStore::remove() const
{
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key_);
    Result result = co_await run(job, timeout_);
    if (result.status == Status::NotFound)
        result.status = Status::Ok;
    co_return result;
}

}  // namespace vorna
