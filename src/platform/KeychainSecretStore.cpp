/*
 * Runs each write, read or delete of a secret as a QtKeychain job and turns the asynchronous
 * answer into a return value. The three public methods build a job, let runJob wait for it in a
 * nested event loop, and map the resulting error through statusOf. A timeout is recorded as a
 * missing backend, so callers see Unavailable in both cases.
 */
#include "platform/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {
struct JobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Starts the job and waits for it. The job deletes itself when it ends, also
// after a timeout, when nobody waits any more.
std::shared_ptr<JobOutcome> runJob(QKeychain::Job *job, int timeoutMs)
{
    auto outcome = std::make_shared<JobOutcome>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, &loop, job](QKeychain::Job *) {
        if (outcome->finished)
            return;
        outcome->finished = true;
        outcome->error = job->error();
        // Only a read job carries text; after a write or delete the text stays empty.
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
            outcome->text = read->textData();
        if (loop.isRunning())
            loop.quit();
    });
    // The loop is the timer's context, so a timer still pending when the loop is destroyed never
    // fires.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(). A quit sent before exec() would be lost and the wait would
    // last until the timeout, so the loop is entered only while the answer is open.
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome->finished) {
        // Nobody waits any more: the job's late answer must not reach the loop.
        QObject::disconnect(job, &QKeychain::Job::finished, job, nullptr);
        outcome->finished = true;
        outcome->error = QKeychain::NoBackendAvailable;
    }
    return outcome;
}

SecretStore::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return SecretStore::Status::Ok;
    case QKeychain::EntryNotFound: return SecretStore::Status::NotFound;
    default: return SecretStore::Status::Unavailable;
    }
}
} // namespace

KeychainSecretStore::KeychainSecretStore(const QString &service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs)
{
}

SecretStore::Status KeychainSecretStore::writeSecret(const QString &key, const QString &secret)
{
    if (!QCoreApplication::instance())
        return Status::Unavailable;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    return statusOf(runJob(job, m_timeoutMs)->error);
}

SecretStore::Status KeychainSecretStore::readSecret(const QString &key, QString *secret)
{
    if (!QCoreApplication::instance())
        return Status::Unavailable;
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const auto outcome = runJob(job, m_timeoutMs);
    // The caller's string is written only on success; with a null pointer the call just tells
    // whether the entry can be read.
    if (outcome->error == QKeychain::NoError && secret)
        *secret = outcome->text;
    return statusOf(outcome->error);
}

SecretStore::Status KeychainSecretStore::removeSecret(const QString &key)
{
    if (!QCoreApplication::instance())
        return Status::Unavailable;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const Status status = statusOf(runJob(job, m_timeoutMs)->error);
    // Removing an entry that does not exist counts as success, so a repeated removal also answers
    // Ok.
    return status == Status::NotFound ? Status::Ok : status;
}
