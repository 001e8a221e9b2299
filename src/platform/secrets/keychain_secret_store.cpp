/*
 * Wraps callback-based QtKeychain jobs in coroutines that read, write and remove byte secrets
 * under one service name. Each call creates a job, passes it to startJob() and awaits a future
 * that completes with whichever comes first, the job's finished signal or the timer. The outcome
 * is then mapped: a missing entry is a normal answer when reading or removing, and other errors
 * leave the coroutine as a SecretStoreError.
 */
#include "keychain_secret_store.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace nestvale {

namespace {

// A copy of the job's results, because the job deletes itself and may be gone when the awaiting
// coroutine resumes. `data` stays empty for writes and removals.
struct JobOutcome
{
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QByteArray data;
};

/// Starts a job and completes with its outcome, or with a time-out error.
/// The job deletes itself when it finishes, also after a time-out.
QFuture<JobOutcome> startJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    auto promise = std::make_shared<QPromise<JobOutcome>>();
    // Shared by both callbacks, which outlive this function: the first to fire sets it and
    // completes the promise, the other returns without touching it.
    auto done = std::make_shared<bool>(false);
    promise->start();
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, done](QKeychain::Job* j) {
        if (*done)
            return;
        *done = true;
        JobOutcome outcome{j->error(), j->errorString(), {}};
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
            outcome.data = read->binaryData();
        promise->addResult(std::move(outcome));
        promise->finish();
    });
    // The timer only ends the waiting and does not cancel the job, so a write reported as timed
    // out may still reach the store afterwards.
    QTimer::singleShot(timeout, [promise, done] {
        if (*done)
            return;
        *done = true;
        promise->addResult(JobOutcome{QKeychain::OtherError, QStringLiteral("the secret store did not answer"), {}});
        promise->finish();
    });
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
    return promise->future();
}

SecretStoreError errorOf(const char* what, const JobOutcome& outcome)
{
    return SecretStoreError(QStringLiteral("Secret store %1 failed (%2): %3")
                                .arg(QString::fromLatin1(what))
                                .arg(int(outcome.error))
                                .arg(outcome.errorString));
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::chrono::milliseconds timeout)
    : _service(std::move(service))
    , _timeout(timeout)
{
}

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::read(QString key)
{
    auto* job = new QKeychain::ReadPasswordJob(_service);
    job->setKey(key);
    const JobOutcome outcome = co_await startJob(job, _timeout);
    // Tested before the general check, since a missing entry also arrives as an error code. An
    // entry that exists but is empty gives an empty array, not nullopt.
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        throw errorOf("read", outcome);
    co_return outcome.data;
}

QCoro::Task<> KeychainSecretStore::write(QString key, QByteArray secret)
{
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setKey(key);
    job->setBinaryData(secret);
    const JobOutcome outcome = co_await startJob(job, _timeout);
    if (outcome.error != QKeychain::NoError)
        throw errorOf("write", outcome);
}

QCoro::Task<> KeychainSecretStore::remove(QString key)
{
    auto* job = new QKeychain::DeletePasswordJob(_service);
    job->setKey(key);
    const JobOutcome outcome = co_await startJob(job, _timeout);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw errorOf("remove", outcome);
}

} // namespace nestvale
