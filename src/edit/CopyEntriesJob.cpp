#include "edit/CopyEntriesJob.h"

#include "edit/SubtreeCopyJob.h"
#include "edit/SubtreeDeleteJob.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "session/DirectorySession.h"
#include "session/JobView.h"
#include "session/SessionLog.h"

#include <QHostAddress>

namespace {

// A host as a machine: a literal address as such, "localhost" as the
// loopback address, any other name by its letters.
QString machineOf(const QString &host)
{
    const QString name = host.trimmed().toLower();
    if (name == QLatin1String("localhost"))
        return QStringLiteral("127.0.0.1");
    QHostAddress address;
    if (address.setAddress(name)) {
        if (address.isLoopback())
            return QStringLiteral("127.0.0.1");
        bool ok = false;
        const QHostAddress v4(address.toIPv4Address(&ok));
        return ok ? v4.toString() : address.toString();
    }
    return name;
}

} // namespace

BackgroundJob::Texts CopyEntriesJob::menuTexts()
{
    return {QStringLiteral("Copy Entry"), QStringLiteral("Copy Operation in progress, please wait..."),
            QStringLiteral("Error occured while copying entry(es)")};
}

CopyEntriesJob::CopyEntriesJob(QObject *owner, DirectorySession *source, const QStringList &sourceDns,
                               DirectorySession *target, const QString &targetDn, const Texts &texts,
                               const TreeJobPrompts &prompts)
    : SubtreeJob(owner, target, texts, prompts)
    , m_source(source)
    , m_target(target)
    , m_sourceConnection(source ? source->ldapConnection() : nullptr)
    , m_targetConnection(target ? target->ldapConnection() : nullptr)
    , m_sourceDns(sourceDns)
    , m_targetDn(targetDn)
{
}

bool CopyEntriesJob::isSameServer(const DirectorySession *a, const DirectorySession *b)
{
    if (a == b)
        return true;
    if (!a || !b || !a->ldapConnection() || !b->ldapConnection())
        return false;
    const LdapConnection *x = a->ldapConnection();
    const LdapConnection *y = b->ldapConnection();
    return x->port() == y->port() && machineOf(x->host()) == machineOf(y->host());
}

QString CopyEntriesJob::parentOf(const QString &dn)
{
    for (qsizetype i = 0; i < dn.size(); ++i) {
        if (dn[i] == QLatin1Char('\\'))
            ++i;
        else if (dn[i] == QLatin1Char(','))
            return dn.mid(i + 1).trimmed();
    }
    return {};
}

bool CopyEntriesJob::isAtOrBelow(const QString &dn, const QString &top)
{
    return dn.compare(top, Qt::CaseInsensitive) == 0 || dn.endsWith(QLatin1Char(',') + top, Qt::CaseInsensitive);
}

QString CopyEntriesJob::relocatedDn(const QString &dn, const QString &parentDn, const QString &targetDn)
{
    if (parentDn.isEmpty())
        return targetDn.isEmpty() ? dn : dn + QLatin1Char(',') + targetDn;
    if (dn.compare(parentDn, Qt::CaseInsensitive) == 0)
        return targetDn;
    if (dn.endsWith(QLatin1Char(',') + parentDn, Qt::CaseInsensitive)) {
        const QString head = dn.left(dn.size() - parentDn.size() - 1);
        return targetDn.isEmpty() ? head : head + QLatin1Char(',') + targetDn;
    }
    return dn;
}

void CopyEntriesJob::applyNewRdn(LdapEntry &entry, const QString &oldDn, const QString &newDn)
{
    const std::optional<QList<LdapDn::Rdn>> oldRdns = LdapDn::parse(oldDn);
    const std::optional<QList<LdapDn::Rdn>> newRdns = LdapDn::parse(newDn);
    if (!oldRdns || !newRdns || oldRdns->isEmpty() || newRdns->isEmpty())
        return;
    if (LdapDn::equals(LdapDn::rdnToString(oldRdns->first()), LdapDn::rdnToString(newRdns->first())))
        return;
    for (const LdapDn::Ava &ava : oldRdns->first()) {
        LdapAttribute *attribute = entry.attributes().find(ava.type);
        if (!attribute || ava.hexString)
            continue;
        QList<QByteArray> kept;
        for (const QByteArray &value : attribute->values())
            if (QString::fromUtf8(value).compare(ava.value, Qt::CaseInsensitive) != 0)
                kept << value;
        attribute->setValues(kept);
        if (kept.isEmpty())
            entry.attributes().remove(ava.type);
    }
    for (const LdapDn::Ava &ava : newRdns->first()) {
        if (ava.hexString)
            continue;
        if (LdapAttribute *attribute = entry.attributes().find(ava.type)) {
            if (!attribute->hasValue(ava.value.toUtf8()))
                attribute->addValue(ava.value);
        } else {
            entry.attributes().insert(LdapAttribute(ava.type, ava.value));
        }
    }
}

void CopyEntriesJob::prepare()
{
    if (view())
        view()->setNonModal();
    // Closing the source's session stops the job as closing the target's does.
    if (m_source && m_source != m_target)
        m_source->watchJob(this);
    for (const QString &dn : std::as_const(m_sourceDns))
        m_entries.append(NamePair(dn, parentOf(dn)));
}

void CopyEntriesJob::entryReported(const NamePair &pair)
{
    if (!m_entries.contains(pair))
        m_entries.append(pair);
}

void CopyEntriesJob::levelIncomplete(const QString &dn)
{
    if (!m_notLanded.contains(dn))
        m_notLanded << dn;
}

bool CopyEntriesJob::landedWhole(const QString &sourceDn) const
{
    for (const QString &dn : m_notLanded)
        if (isAtOrBelow(dn, sourceDn))
            return false;
    return true;
}

void CopyEntriesJob::run()
{
    copyAll();
    finishCopy();
}

bool CopyEntriesJob::copyAll()
{
    if (sessionWasClosed(m_source, m_sourceConnection) || sessionWasClosed(m_target, m_targetConnection))
        return false;
    postCaption(QStringLiteral("Reading entry(ies), please wait...."));
    const SubtreeSession sourceSubtree = subtreeSession(m_source);
    for (const QString &dn : std::as_const(m_sourceDns)) {
        if (shouldStop())
            break;
        m_currentSourceParent = parentOf(dn);
        SubtreeCopyJob(*m_sourceConnection, dn, *this, m_currentSourceParent, sourceSubtree).run();
    }
    postMaximum(int(m_entries.size()));
    postCaption(QStringLiteral("Copying entry(ies), please wait...."));
    m_sameServer = isSameServer(m_source, m_target);
    for (qsizetype n = 0; n < m_entries.size() && !shouldStop(); ++n)
        copyEntry(m_entries.at(n).first, m_entries.at(n).second, int(n));
    flushLog();
    if (sessionWasClosed(m_source, m_sourceConnection) || sessionWasClosed(m_target, m_targetConnection))
        return false;
    return !shouldStop() && !m_failed;
}

void CopyEntriesJob::finishCopy()
{
    QStringList made;
    for (const QString &dn : std::as_const(m_newDns))
        if (dn != m_pendingOverwriteDn)
            made << dn;
    post([this, made] { Q_EMIT copiesMade(made); });
    if (!m_unreadable.isEmpty()) {
        const QString text = QStringLiteral("These entries could not be read and were not copied:\n")
                             + m_unreadable.join(QLatin1Char('\n'));
        const QString title = texts().title;
        post([this, title, text] {
            if (m_prompts.showMessage)
                m_prompts.showMessage(title, text);
        });
    }
}

void CopyEntriesJob::skip(const QString &dn, const QString &newDn, int n)
{
    if (!m_skipList.contains(dn))
        m_skipList << dn;
    levelIncomplete(dn);
    logBuffer()->append(SessionLog::timestampPrefix() + QStringLiteral("Skipping Entry ") + newDn + QLatin1Char('\n'));
    if (n % 25 == 1) {
        postProgress(n);
        postCaption(QStringLiteral("Skipping Entry#: %1 DN:%2").arg(n).arg(newDn));
        flushLog();
    }
}

void CopyEntriesJob::copyEntry(const QString &dn, const QString &parentDn, int n)
{
    if (shouldStop())
        return;
    for (const QString &skipped : std::as_const(m_skipList))
        if (isAtOrBelow(dn, skipped))
            return;

    LdapEntry entry;
    try {
        entry = readEntry(*m_sourceConnection, dn);
    } catch (const LdapException &e) {
        // Never passed over quietly: the log and the job's outcome name it,
        // and a move keeps its source.
        levelIncomplete(dn);
        m_unreadable << dn;
        logBuffer()->append(SessionLog::timestampPrefix() + QStringLiteral("Error: Entry ") + dn
                            + QStringLiteral(" could not be read: ") + e.description() + QLatin1Char('\n'));
        return;
    }
    const bool selected = m_sourceDns.contains(dn);

    QString newDn = dn;
    for (const auto &[from, to] : std::as_const(m_renames)) {
        if (isAtOrBelow(newDn, from)) {
            newDn = newDn.size() == from.size() ? to : newDn.left(newDn.size() - from.size()) + to;
            break;
        }
    }
    newDn = relocatedDn(newDn, parentDn, m_targetDn);

    if (m_sameServer && LdapDn::equals(newDn, dn)) {
        int answer = TreeJobPrompts::Cancel;
        QString chosen;
        const QString third = cancelButtonText();
        UiHandoff::sync(this, [&] {
            if (!shouldStop() && m_prompts.askNewName)
                answer = m_prompts.askNewName(dn, third, chosen);
        });
        if (answer == TreeJobPrompts::Abort) {
            stop();
            levelIncomplete(dn);
            return;
        }
        if (answer != TreeJobPrompts::Ok || chosen.isEmpty()) {
            if (!m_skipList.contains(dn))
                m_skipList << dn;
            levelIncomplete(dn);
            return;
        }
        m_renames.append({newDn, chosen});
        newDn = chosen;
    }
    applyNewRdn(entry, dn, newDn);
    entry.setDn(newDn);

    try {
        m_targetConnection->add(entry);
    } catch (const LdapException &e) {
        if (e.resultCode() != LdapResultCode::EntryAlreadyExists) {
            levelIncomplete(dn);
            reportFailure(QStringLiteral("Error Occured while copying entry DN:") + dn + QLatin1Char('\n')
                              + e.description(),
                          e);
            return;
        }
        // An overwrite of the source itself would delete what it copies.
        if (m_sameServer && LdapDn::equals(newDn, dn)) {
            skip(dn, newDn, n);
            return;
        }
        if (!m_yesToAll) {
            if (m_noToAll) {
                skip(dn, newDn, n);
                return;
            }
            int answer = -1;
            const QString message = QStringLiteral("Ldap entry DN: ") + newDn + QStringLiteral(" already exists, Overwrite?");
            UiHandoff::sync(this, [&] {
                if (!shouldStop() && m_prompts.askOverwrite)
                    answer = m_prompts.askOverwrite(message);
            });
            switch (answer) {
            case TreeJobPrompts::YesToAll:
                m_yesToAll = true;
                break;
            case TreeJobPrompts::Yes:
                break;
            case TreeJobPrompts::NoToAll:
                m_noToAll = true;
                skip(dn, newDn, n);
                return;
            case TreeJobPrompts::No:
            case TreeJobPrompts::Cancel:
                skip(dn, newDn, n);
                return;
            default:
                levelIncomplete(dn);
                return;
            }
        }
        overwrite(entry, dn);
        if (m_pendingOverwriteDn == newDn || m_failed)
            return;
    }
    if (selected && !m_newDns.contains(newDn))
        m_newDns << newDn;
    logBuffer()->append(SessionLog::timestampPrefix() + QStringLiteral("Copied Entry ") + dn + QStringLiteral(" from ")
                        + parentDn + QStringLiteral(" to ") + m_targetDn + QLatin1Char('\n'));
    if (n % 25 == 1) {
        postProgress(n);
        postCaption(QStringLiteral("Copied Entry#: %1 DN:%2").arg(n).arg(dn));
        flushLog();
    }
}

void CopyEntriesJob::overwrite(const LdapEntry &entry, const QString &dn)
{
    const QString newDn = entry.dn();
    m_pendingOverwriteDn = newDn;
    try {
        SubtreeDeleteJob(*m_targetConnection, newDn, *this, subtreeSession(m_target)).run();
        if (entryExists(*m_targetConnection, newDn)) {
            // The old entry stays: nothing of this subtree lands.
            levelIncomplete(dn);
            if (!m_skipList.contains(dn))
                m_skipList << dn;
            return;
        }
        post([this, newDn] { Q_EMIT entryReplaced(newDn); });
        m_pendingOverwriteDn.clear();
        m_targetConnection->add(entry);
    } catch (const LdapException &e) {
        levelIncomplete(dn);
        reportFailure(QStringLiteral("Error Occured while replacing the entry with new entry \n") + e.description(), e);
    }
}

void CopyEntriesJob::reportFailure(const QString &message, const LdapException &e)
{
    // The first failure ends the job: what was copied stays.
    m_failed = true;
    stop();
    const std::exception_ptr error = std::make_exception_ptr(e);
    post([this, message, error] {
        closeView();
        if (SessionLog *log = sessionLog())
            log->log(SessionLog::timestampPrefix() + QStringLiteral("Error:") + message + QLatin1Char('\n'));
        if (m_prompts.showError)
            m_prompts.showError(errorTitle(), message, error);
    });
}

BackgroundJob::Texts MoveEntriesJob::menuTexts()
{
    return {QStringLiteral("Move Entry"), QStringLiteral("Move Operation in progress, please wait..."),
            QStringLiteral("Error occured while copying entry(es)")};
}

MoveEntriesJob::MoveEntriesJob(QObject *owner, DirectorySession *source, const QStringList &sourceDns,
                               DirectorySession *target, const QString &targetDn, const Texts &texts,
                               const TreeJobPrompts &prompts)
    : CopyEntriesJob(owner, source, sourceDns, target, targetDn, texts, prompts)
{
}

void MoveEntriesJob::prepare()
{
    // Checked before anything is read: a target inside a source's subtree
    // would be walked while it grows.
    if (isSameServer(m_source, m_target)) {
        QStringList moved;
        for (const QString &dn : std::as_const(m_sourceDns)) {
            if (LdapDn::equals(m_targetDn, dn)) {
                m_ontoItself << dn;
                continue;
            }
            const std::optional<QString> target = LdapDn::normalize(m_targetDn);
            const std::optional<QString> source = LdapDn::normalize(dn);
            if (target && source && target->endsWith(QLatin1Char(',') + *source, Qt::CaseInsensitive)) {
                m_intoOwnSubtree = dn;
                moved.clear();
                break;
            }
            moved << dn;
        }
        m_sourceDns = moved;
    }
    CopyEntriesJob::prepare();
}

void MoveEntriesJob::run()
{
    const QString title = QStringLiteral("Error Moving Entry");
    if (!m_intoOwnSubtree.isEmpty()) {
        const QString text = QStringLiteral("Cannot move an entry to its subentry\n DN: ") + m_intoOwnSubtree;
        post([this, title, text] {
            closeView();
            if (m_prompts.showMessage)
                m_prompts.showMessage(title, text);
        });
        return;
    }
    const QStringList ontoItself = m_ontoItself;

    const bool copied = copyAll();
    finishCopy();
    QStringList removed;
    QStringList kept;
    if (copied) {
        postMaximum(int(m_sourceDns.size()));
        postCaption(QStringLiteral("Deleting old entry(ies), please wait...."));
        const SubtreeSession sourceSubtree = subtreeSession(m_source);
        int handled = 0;
        for (const QString &dn : std::as_const(m_sourceDns)) {
            if (shouldStop())
                break;
            if (!landedWhole(dn)) {
                kept << dn;
                continue;
            }
            SubtreeDeleteJob(*m_sourceConnection, dn, *this, sourceSubtree).run();
            if (!entryExists(*m_sourceConnection, dn))
                removed << dn;
            else
                kept << dn;
            if (++handled % 25 == 1) {
                postProgress(handled);
                flushLog();
            }
        }
        flushLog();
    }
    post([this, removed] { Q_EMIT sourcesRemoved(removed); });
    for (const QString &dn : std::as_const(ontoItself)) {
        const QString text = QStringLiteral("Cannot move entry DN: ") + dn + QStringLiteral("\n The destination is the same as the source");
        post([this, title, text] {
            if (m_prompts.showMessage)
                m_prompts.showMessage(title, text);
        });
    }
    if (!kept.isEmpty()) {
        const QString text = QStringLiteral("Not all of their subtree was copied, so these entries were not "
                                            "moved and stay in place with their parents:\n")
                             + kept.join(QLatin1Char('\n'));
        post([this, text] {
            if (m_prompts.showMessage)
                m_prompts.showMessage(texts().title, text);
        });
    }
}
