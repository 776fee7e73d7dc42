/*
 * Copies or moves selected entries, with all that lies below them, to a place on the same or
 * another server. A copy first lists the whole subtrees and then adds entry after entry, asking
 * the user when a name is taken. A move on one server tries a rename per selected entry first;
 * what the server refuses, and any move between servers, is copied and then deleted at the source.
 * Source DNs that did not arrive are gathered in m_notLanded, and a subtree holding one is not
 * deleted. Lists such as m_copied, m_kept and m_removed feed the closing messages.
 */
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
#include <QHostInfo>
#include <QSet>

#include <algorithm>

namespace {

// The addresses a host name stands for, each loopback address as one.
QSet<QString> addressesOf(const QString &host)
{
    QSet<QString> found;
    // The lookup blocks until it is answered. A name that cannot be resolved gives an empty set,
    // which shares no address with another set.
    for (const QHostAddress &address : QHostInfo::fromName(host.trimmed()).addresses()) {
        if (address.isLoopback()) {
            found << QStringLiteral("loopback");
            continue;
        }
        bool ok = false;
        const QHostAddress v4(address.toIPv4Address(&ok));
        found << (ok ? v4.toString() : address.toString());
    }
    return found;
}

// The entryUUID of an entry, or an empty string when the entry cannot be read or shows none.
// Callers must take empty as "not known", never as a value to compare.
QString entryUuidAt(LdapConnection &connection, const QString &dn)
{
    try {
        const LdapEntry entry = SubtreeJob::readEntry(connection, dn, {QStringLiteral("entryUUID")});
        const LdapAttribute *uuid = entry.attribute(QStringLiteral("entryUUID"));
        return uuid ? uuid->stringValue() : QString();
    } catch (const LdapException &) {
        return {};
    }
}

// An entry's user attributes as one comparable text: names in any letter
// case, values in any order.
QString comparable(const LdapEntry &entry)
{
    QStringList parts;
    for (const LdapAttribute &a : entry.attributes()) {
        QList<QByteArray> values = a.values();
        std::sort(values.begin(), values.end());
        // Base64 keeps binary values intact, and its characters include neither "," nor ";", so a
        // value cannot run into the separators used here.
        QStringList texts;
        for (const QByteArray &v : std::as_const(values))
            texts << QString::fromLatin1(v.toBase64());
        parts << a.name().toLower() + QLatin1Char('=') + texts.join(QLatin1Char(','));
    }
    parts.sort();
    return parts.join(QLatin1Char(';'));
}

} // namespace

BackgroundJob::Texts CopyEntriesJob::menuTexts()
{
    return {QStringLiteral("Copy Entry"), QStringLiteral("Copy Operation in progress, please wait..."),
            QStringLiteral("Error occured while copying entry(es)")};
}

// The base class is given the target session; the source is this class's own affair. The selection
// is stored twice because a move narrows m_sourceDns as it goes, while m_selected stays as given
// for isProtected().
CopyEntriesJob::CopyEntriesJob(QObject *owner, DirectorySession *source, const QStringList &sourceDns,
                               DirectorySession *target, const QString &targetDn, const Texts &texts,
                               const TreeJobPrompts &prompts)
    : SubtreeJob(owner, target, texts, prompts)
    , m_source(source)
    , m_target(target)
    , m_sourceConnection(source ? source->ldapConnection() : nullptr)
    , m_targetConnection(target ? target->ldapConnection() : nullptr)
    , m_sourceDns(sourceDns)
    , m_selected(sourceDns)
    , m_targetDn(targetDn)
{
}

// Goes from the surest sign to the weakest: the same session, the same connection, the entryUUID
// of one entry read through both, and last the port with the hosts' addresses. The answer matters
// because on one server a copy can meet its own source.
bool CopyEntriesJob::isSameServer(DirectorySession *a, DirectorySession *b, const QString &dn)
{
    if (a == b)
        return true;
    if (!a || !b || !a->ldapConnection() || !b->ldapConnection())
        return false;
    LdapConnection *x = a->ldapConnection();
    LdapConnection *y = b->ldapConnection();
    if (x == y)
        return true;
    if (!dn.isEmpty()) {
        // When both sides show an entryUUID, it decides alone, whatever the host names say. If
        // either shows none, that proves nothing, since dn may be absent or unreadable there, and
        // the addresses are compared instead.
        const QString here = entryUuidAt(*x, dn);
        const QString there = here.isEmpty() ? QString() : entryUuidAt(*y, dn);
        if (!there.isEmpty())
            return here.compare(there, Qt::CaseInsensitive) == 0;
    }
    return x->port() == y->port() && addressesOf(x->host()).intersects(addressesOf(y->host()));
}

// Looks for the first comma that is not escaped: "cn=Doe\, John,ou=People,dc=x" gives
// "ou=People,dc=x". A DN of a single part has no parent and gives an empty string.
QString CopyEntriesJob::parentOf(const QString &dn)
{
    for (qsizetype i = 0; i < dn.size(); ++i) {
        // A backslash takes the next character out of the search, which is what keeps an escaped
        // comma from ending the first part.
        if (dn[i] == QLatin1Char('\\'))
            ++i;
        else if (dn[i] == QLatin1Char(','))
            return dn.mid(i + 1).trimmed();
    }
    return {};
}

// The counterpart of parentOf(), cutting at the same comma: "cn=Doe\, John,ou=People,dc=x" gives
// "cn=Doe\, John". Without such a comma the whole DN is the first part.
QString CopyEntriesJob::firstRdnOf(const QString &dn)
{
    for (qsizetype i = 0; i < dn.size(); ++i) {
        if (dn[i] == QLatin1Char('\\'))
            ++i;
        else if (dn[i] == QLatin1Char(','))
            return dn.left(i).trimmed();
    }
    return dn.trimmed();
}

QString CopyEntriesJob::listed(const QStringList &dns)
{
    // Keeps message boxes to a readable height: of 10 names, 8 are listed, followed by "... and 2
    // more".
    constexpr int shown = 8;
    QStringList names;
    for (const QString &dn : dns.mid(0, shown))
        names << LdapDn::displayForm(dn);
    QString text = names.join(QLatin1Char('\n'));
    if (dns.size() > shown)
        text += QStringLiteral("\n... and %1 more").arg(dns.size() - shown);
    return text;
}

// A test on the text, ignoring letter case but not spacing or escapes, so both names should be
// spelled alike. The comma in front of top matters: "dc=ab" ends with "b", yet is not below it.
bool CopyEntriesJob::isAtOrBelow(const QString &dn, const QString &top)
{
    return dn.compare(top, Qt::CaseInsensitive) == 0 || dn.endsWith(QLatin1Char(',') + top, Qt::CaseInsensitive);
}

// Swaps the part of dn that is parentDn for targetDn. With parent "ou=p,dc=x" and target
// "ou=q,dc=x", "cn=a,ou=p,dc=x" becomes "cn=a,ou=q,dc=x". A dn that does not lie under parentDn
// comes back unchanged.
QString CopyEntriesJob::relocatedDn(const QString &dn, const QString &parentDn, const QString &targetDn)
{
    if (parentDn.isEmpty())
        return targetDn.isEmpty() ? dn : dn + QLatin1Char(',') + targetDn;
    if (dn.compare(parentDn, Qt::CaseInsensitive) == 0)
        return targetDn;
    if (dn.endsWith(QLatin1Char(',') + parentDn, Qt::CaseInsensitive)) {
        // The extra 1 is the comma between the parts: 14 - 9 - 1 = 4 characters, "cn=a".
        const QString head = dn.left(dn.size() - parentDn.size() - 1);
        return targetDn.isEmpty() ? head : head + QLatin1Char(',') + targetDn;
    }
    return dn;
}

// Makes the entry's attributes agree with a new first part of its DN, as servers expect the naming
// value to be present in the entry. Going from "cn=a" to "cn=b", an entry with cn values "a" and
// "x" ends up with "x" and "b". If either DN cannot be parsed, the entry stays as it is.
void CopyEntriesJob::applyNewRdn(LdapEntry &entry, const QString &oldDn, const QString &newDn)
{
    const std::optional<QList<LdapDn::Rdn>> oldRdns = LdapDn::parse(oldDn);
    const std::optional<QList<LdapDn::Rdn>> newRdns = LdapDn::parse(newDn);
    if (!oldRdns || !newRdns || oldRdns->isEmpty() || newRdns->isEmpty())
        return;
    // A copy that merely changes its parent keeps its naming values and needs no change.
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
        // LDAP does not accept an attribute without values in an add request, so an emptied one
        // has to go.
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
}

// Collects what is to be copied, in the order reported. The pair of DN and parent is the key, not
// the DN alone: an entry selected itself and also lying below another selected one has two parents
// to be relocated from, and so two places to land.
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

// One entry missing at any depth is enough for false. A move asks this before it deletes, since
// removing the old subtree would then lose that entry.
bool CopyEntriesJob::landedWhole(const QString &sourceDn) const
{
    for (const QString &dn : m_notLanded)
        if (isAtOrBelow(dn, sourceDn))
            return false;
    return true;
}

void CopyEntriesJob::run()
{
    if (sessionWasClosed(m_source, m_sourceConnection) || sessionWasClosed(m_target, m_targetConnection))
        return;
    // The first selected DN serves as the probe. With an empty selection the probe is empty too,
    // and the addresses decide.
    m_sameServer = isSameServer(m_source, m_target, m_sourceDns.value(0));
    const bool whole = copyAll();
    // Runs however the copying ended, because entries may have been created before a stop.
    finishCopy();
    // A failure before any copy was said by its error dialog.
    if (whole || closedNoticeGiven() || (m_failed && m_copied.isEmpty()))
        return;
    // Stopped or failed: what was copied stays, and the user is told where.
    QStringList copies;
    for (const Copied &c : std::as_const(m_copied))
        copies << c.copy.dn();
    const QString text =
        copies.isEmpty()
            ? QStringLiteral("The copy was stopped before any entry was copied.")
            : QStringLiteral("The copy was stopped: %1 of %2 entries were copied under %3 and stay there:\n")
                      .arg(copies.size())
                      .arg(m_entries.size())
                      .arg(LdapDn::displayForm(m_targetDn))
                  + listed(copies);
    postMessage(texts().title, text);
}

// Lists everything first and adds afterwards. Were the two mixed, copying a tree to a place inside
// itself would meet its own fresh copies while still reading. Returns true when the run reached
// its end; entries skipped or unreadable on the way do not make it false, they are on record in
// m_notLanded.
bool CopyEntriesJob::copyAll()
{
    if (sessionWasClosed(m_source, m_sourceConnection) || sessionWasClosed(m_target, m_targetConnection))
        return false;
    // The selected entries are reported before the walks, so they stand at the head of the list.
    for (const QString &dn : std::as_const(m_sourceDns))
        entryReported(NamePair(dn, parentOf(dn)));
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
    for (qsizetype n = 0; n < m_entries.size() && !shouldStop(); ++n)
        copyEntry(m_entries.at(n).first, m_entries.at(n).second, int(n));
    // Log lines are buffered and written out now and then in the loop; this sends the remaining
    // ones.
    flushLog();
    if (sessionWasClosed(m_source, m_sourceConnection) || sessionWasClosed(m_target, m_targetConnection))
        return false;
    return !shouldStop() && !m_failed;
}

void CopyEntriesJob::finishCopy()
{
    QStringList made;
    // clearTarget() leaves this DN set when the entry in the way could not be cleared, and such a
    // DN must not be announced as a new copy.
    for (const QString &dn : std::as_const(m_newDns))
        if (dn != m_pendingOverwriteDn)
            made << dn;
    post([this, made] { Q_EMIT copiesMade(made); });
    if (!m_unreadable.isEmpty()) {
        const QString text = QStringLiteral("These entries could not be read and were not copied:\n")
                             + m_unreadable.join(QLatin1Char('\n'));
        postMessage(texts().title, text);
    }
}

// Leaves out an entry and, through m_skipList, everything below it, which copyEntry() then passes
// over. Marking it incomplete keeps a move from deleting its source.
void CopyEntriesJob::skip(const QString &dn, const QString &newDn, int n)
{
    if (!m_skipList.contains(dn))
        m_skipList << dn;
    levelIncomplete(dn);
    logBuffer()->append(SessionLog::timestampPrefix() + QStringLiteral("Skipping Entry ") + newDn + QLatin1Char('\n'));
    // Progress is posted for n = 1, 26, 51 and so on, to keep the load on the user interface low.
    if (n % 25 == 1) {
        postProgress(n);
        postCaption(QStringLiteral("Skipping Entry#: %1 DN:%2").arg(n).arg(LdapDn::displayForm(newDn)));
        flushLog();
    }
}

// Carries a new name given to an entry over to what lies below it. After "ou=a,dc=y" was renamed
// to "ou=b,dc=y", "cn=c,ou=a,dc=y" keeps its first 14 - 9 = 5 characters, "cn=c,", and becomes
// "cn=c,ou=b,dc=y". Without this the children would be added under the old name.
QString CopyEntriesJob::renamedDn(const QString &dn) const
{
    for (const auto &[from, to] : m_renames)
        if (isAtOrBelow(dn, from))
            return dn.size() == from.size() ? to : dn.left(dn.size() - from.size()) + to;
    return dn;
}

// Tells whether the entry at newDn must not be overwritten. Overwriting deletes the whole subtree
// there, so an entry is protected also when something to be kept lies below it.
bool CopyEntriesJob::isProtected(const QString &newDn) const
{
    // Replacing it would delete what this job has just copied or moved there.
    for (const Copied &c : m_copied)
        if (isAtOrBelow(c.copy.dn(), newDn))
            return true;
    for (const QString &dn : m_movedTo)
        if (isAtOrBelow(dn, newDn))
            return true;
    // On one server, it is (or holds, or lies in) what is being copied.
    if (m_sameServer) {
        // Uses the selection as first given, since a move shortens m_sourceDns while it runs.
        for (const QString &source : m_selected)
            if (isAtOrBelow(newDn, source) || isAtOrBelow(source, newDn))
                return true;
        return false;
    }
    // Two sessions taken for two servers may still reach one: the entry in
    // the way is then an entry of the source itself.
    const QString there = entryUuidAt(*m_targetConnection, newDn);
    return !there.isEmpty() && there.compare(entryUuidAt(*m_sourceConnection, newDn), Qt::CaseInsensitive) == 0;
}

// Decides what to do about an entry already standing at newDn. On Rename the new DN is in chosen,
// and the caller must try again with it, as that name may be taken too.
CopyEntriesJob::InTheWay CopyEntriesJob::resolveExisting(const QString &newDn, QString &chosen)
{
    // Comes before the standing "to all" answers, so that even Yes to All cannot delete a
    // protected entry. The user is offered a new name here instead of an overwrite.
    if (isProtected(newDn)) {
        int answer = TreeJobPrompts::Cancel;
        const QString third = cancelButtonText();
        UiHandoff::sync(this, [&] {
            // Looked at again on the user interface's side, because the job may have been stopped
            // while the question waited its turn.
            if (!shouldStop() && m_prompts.askNewName)
                answer = m_prompts.askNewName(newDn, third, chosen);
        });
        if (answer == TreeJobPrompts::Abort) {
            stop();
            return InTheWay::Stop;
        }
        // The same name again would just meet the same entry, so it is taken as a skip.
        if (answer == TreeJobPrompts::Ok && !chosen.isEmpty() && !LdapDn::equals(chosen, newDn))
            return InTheWay::Rename;
        return InTheWay::Skip;
    }
    if (m_yesToAll)
        return InTheWay::Overwrite;
    if (m_noToAll)
        return InTheWay::Skip;
    // A value that is none of the answers below, so that a question never put can be told from a
    // No.
    int answer = -1;
    const QString message =
        QStringLiteral("Ldap entry DN: ") + LdapDn::displayForm(newDn) + QStringLiteral(" already exists, Overwrite?");
    UiHandoff::sync(this, [&] {
        if (!shouldStop() && m_prompts.askOverwrite)
            answer = m_prompts.askOverwrite(message);
    });
    switch (answer) {
    case TreeJobPrompts::YesToAll:
        m_yesToAll = true;
        return InTheWay::Overwrite;
    case TreeJobPrompts::Yes:
        return InTheWay::Overwrite;
    case TreeJobPrompts::NoToAll:
        m_noToAll = true;
        return InTheWay::Skip;
    case TreeJobPrompts::No:
    case TreeJobPrompts::Cancel:
        return InTheWay::Skip;
    default:
        // Not asked: the job stopped meanwhile.
        return InTheWay::Stop;
    }
}

// Copies one entry to its new place, asking for another name or an overwrite if that is taken.
// Each way out that leaves the entry uncopied records it in m_notLanded, apart from the first two,
// where the job has stopped or an entry above it is already recorded as skipped.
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

    // Relocated first and renamed second, because the renames are recorded with DNs at the target.
    QString newDn = renamedDn(relocatedDn(dn, parentDn, m_targetDn));
    // Copying "cn=a,dc=x" to "dc=x" would land on the entry itself, so a new name is needed before
    // the first try.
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
        // Recorded for the entries below, which come later in the list and have to follow to the
        // new name.
        m_renames.append({newDn, chosen});
        newDn = chosen;
    }

    for (;;) {
        // Each round starts from the entry as read. Changing the last round's copy again would
        // leave behind the naming value of a name that was tried and found taken.
        LdapEntry copy = entry;
        applyNewRdn(copy, dn, newDn);
        copy.setDn(newDn);
        try {
            m_targetConnection->add(copy);
            // Kept as it was sent, so that a move can later compare it with what the target really
            // holds.
            m_copied.append({dn, copy});
            break;
        } catch (const LdapException &e) {
            // Only a taken name can be settled by asking; any other result ends the job.
            if (e.resultCode() != LdapResultCode::EntryAlreadyExists) {
                levelIncomplete(dn);
                reportFailure(QStringLiteral("Error Occured while copying entry DN:") + dn + QLatin1Char('\n')
                                  + e.description(),
                              e);
                return;
            }
        }
        QString chosen;
        const InTheWay answer = resolveExisting(newDn, chosen);
        if (answer == InTheWay::Skip) {
            skip(dn, newDn, n);
            return;
        }
        if (answer == InTheWay::Stop) {
            levelIncomplete(dn);
            return;
        }
        if (answer == InTheWay::Rename) {
            m_renames.append({newDn, chosen});
            newDn = chosen;
            continue;
        }
        // overwrite() has already added the entry when it returns true, so it is recorded here
        // without another add.
        if (!overwrite(copy, dn))
            return;
        m_copied.append({dn, copy});
        break;
    }
    if (selected && !m_newDns.contains(newDn)) {
        m_newDns << newDn;
        // deleteCopied() looks up here where a selected entry went.
        m_newDnOf.insert(dn, newDn);
    }
    logBuffer()->append(SessionLog::timestampPrefix() + QStringLiteral("Copied Entry ") + dn + QStringLiteral(" from ")
                        + parentDn + QStringLiteral(" to ") + m_targetDn + QLatin1Char('\n'));
    if (n % 25 == 1) {
        postProgress(n);
        postCaption(QStringLiteral("Copied Entry#: %1 DN:%2").arg(n).arg(LdapDn::displayForm(dn)));
        flushLog();
    }
}

// Deletes the subtree at newDn to make room. False means that the old entry is still there;
// sourceDn is then put on the skip list so that nothing below it is tried. An LdapException passes
// through, and both callers catch it.
bool CopyEntriesJob::clearTarget(const QString &newDn, const QString &sourceDn)
{
    m_pendingOverwriteDn = newDn;
    SubtreeDeleteJob(*m_targetConnection, newDn, *this, subtreeSession(m_target)).run();
    // Checked on the server, since the delete may have been stopped or refused partway and says
    // nothing of that here.
    if (entryExists(*m_targetConnection, newDn)) {
        // The old entry stays: nothing of this subtree lands.
        levelIncomplete(sourceDn);
        if (!m_skipList.contains(sourceDn))
            m_skipList << sourceDn;
        return false;
    }
    post([this, newDn] { Q_EMIT entryReplaced(newDn); });
    m_pendingOverwriteDn.clear();
    return true;
}

// Makes room and then adds. If the add fails, the old entry is already gone, which is why the
// failure is reported and ends the job.
bool CopyEntriesJob::overwrite(const LdapEntry &entry, const QString &dn)
{
    try {
        if (!clearTarget(entry.dn(), dn))
            return false;
        m_targetConnection->add(entry);
        return true;
    } catch (const LdapException &e) {
        levelIncomplete(dn);
        reportFailure(QStringLiteral("Error Occured while replacing the entry with new entry \n") + e.description(), e);
        return false;
    }
}

void CopyEntriesJob::reportFailure(const QString &message, const LdapException &e)
{
    // The first failure ends the job: what was copied stays.
    m_failed = true;
    stop();
    // The exception is copied because e ends with the caller's catch block, while the posted step
    // may run later.
    const std::exception_ptr error = std::make_exception_ptr(e);
    post([this, message, error] {
        failureStep(SessionLog::timestampPrefix() + QStringLiteral("Error:") + message + QLatin1Char('\n'), message,
                    error, m_prompts.showError);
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

// Results that say the server will not do this kind of move, as when it cannot rename an entry
// that has children. Copying and deleting may still work then, unlike after other errors, which
// end the job.
bool MoveEntriesJob::isMoveRefusal(int resultCode)
{
    return resultCode == LdapResultCode::UnwillingToPerform || resultCode == LdapResultCode::AffectsMultipleDsas
           || resultCode == LdapResultCode::NotAllowedOnNonLeaf || resultCode == LdapResultCode::ProtocolError;
}

// Sorts out the selection before anything changes. Entries moved onto themselves are dropped and
// returned in ontoItself; a target below a selected entry gives false and ends the whole move.
// Between two servers neither can happen, as equal names mean different entries there.
bool MoveEntriesJob::checkTargets(QStringList &ontoItself)
{
    if (!m_sameServer)
        return true;
    QStringList moved;
    for (const QString &dn : std::as_const(m_sourceDns)) {
        if (LdapDn::equals(m_targetDn, dn)) {
            ontoItself << dn;
            continue;
        }
        // Normalized first, so that differences in spacing do not hide that the target lies inside
        // the entry.
        const std::optional<QString> target = LdapDn::normalize(m_targetDn);
        const std::optional<QString> source = LdapDn::normalize(dn);
        if (target && source && target->endsWith(QLatin1Char(',') + *source, Qt::CaseInsensitive)) {
            const QString title = QStringLiteral("Error Moving Entry");
            const QString text = QStringLiteral("Cannot move an entry to its subentry\n DN: ") + LdapDn::displayForm(dn);
            postMessage(title, text, true);
            return false;
        }
        moved << dn;
    }
    // An entry below another selected one goes with it.
    QStringList tops;
    for (const QString &dn : std::as_const(moved)) {
        // With "ou=a,dc=x" and "cn=b,ou=a,dc=x" both selected, only the first is kept. Moving it
        // takes the second along, and a request for the second's old name would then fail.
        const bool inside = std::any_of(moved.begin(), moved.end(), [&](const QString &other) {
            return other != dn && isAtOrBelow(dn, other) && !LdapDn::equals(dn, other);
        });
        if (!inside && !tops.contains(dn))
            tops << dn;
    }
    m_sourceDns = tops;
    return true;
}

// On one server the renames come first, and copying is offered for what was refused. Between
// servers copying is the only way. The lists filled on the way are announced and summed up at the
// end in either case.
void MoveEntriesJob::run()
{
    if (sessionWasClosed(m_source, m_sourceConnection) || sessionWasClosed(m_target, m_targetConnection))
        return;
    m_sameServer = isSameServer(m_source, m_target, m_sourceDns.value(0));
    QStringList ontoItself;
    if (!checkTargets(ontoItself))
        return;

    if (m_sameServer) {
        QStringList refused;
        QString refusal;
        moveInOneRequest(refused, refusal);
        // From here on the list holds just the refused entries, so copyAll() does not touch those
        // already moved. If none was refused, it is empty and the copying is left out.
        m_sourceDns = refused;
        if (!refused.isEmpty() && !shouldStop()) {
            const QString text =
                QStringLiteral("The server cannot move these entries in one request (%1):\n").arg(refusal)
                + listed(refused)
                + QStringLiteral("\n\nMove them by copying every entry under %1 and then deleting the old ones? "
                                 "Only what this connection can read is carried: operational attributes "
                                 "(entryUUID, createTimestamp, modifiersName, ...) and values hidden from it "
                                 "by access rules (often userPassword) are lost with the old entries.")
                      .arg(m_targetDn);
            int answer = TreeJobPrompts::Cancel;
            const QString title = texts().title;
            UiHandoff::sync(this, [&] {
                if (!shouldStop() && m_prompts.askYesNo)
                    answer = m_prompts.askYesNo(title, text);
            });
            if (answer != TreeJobPrompts::Ok) {
                // Entries the user does not want copied stay where they are and are named in the
                // closing message.
                m_kept << refused;
                m_sourceDns.clear();
            }
        }
    }
    if (!m_sourceDns.isEmpty() && !shouldStop()) {
        // Deleting starts only after a copy run that was neither stopped nor failed.
        if (copyAll())
            deleteCopied();
    }
    finishCopy();
    // Local copies are handed over, so the posted step does not read lists the job may still use.
    const QStringList removed = m_removed;
    const QStringList from = m_movedFrom;
    const QStringList to = m_movedTo;
    post([this, removed, from, to] {
        if (!from.isEmpty())
            Q_EMIT entriesMoved(from, to);
        Q_EMIT sourcesRemoved(removed);
    });
    closingMessage(ontoItself);
}

// Moves each selected entry with a single rename, which takes everything below it along and keeps
// its operational attributes. Refused entries are returned for the copying way, with the first
// refusal's text in refusal. At the end each selected DN is in one of three lists: moved, refused
// or kept.
void MoveEntriesJob::moveInOneRequest(QStringList &refused, QString &refusal)
{
    postMaximum(int(m_sourceDns.size()));
    postCaption(QStringLiteral("Moving entry(ies), please wait...."));
    int handled = 0;
    for (const QString &dn : std::as_const(m_sourceDns)) {
        if (shouldStop())
            break;
        QString rdn = firstRdnOf(dn);
        QString newDn = rdn + QLatin1Char(',') + m_targetDn;
        if (LdapDn::equals(newDn, dn)) {
            // Into its own parent: it lands on itself unless renamed.
            int answer = TreeJobPrompts::Cancel;
            QString chosen;
            const QString third = cancelButtonText();
            UiHandoff::sync(this, [&] {
                if (!shouldStop() && m_prompts.askNewName)
                    answer = m_prompts.askNewName(dn, third, chosen);
            });
            if (answer == TreeJobPrompts::Abort) {
                stop();
                break;
            }
            if (answer != TreeJobPrompts::Ok || chosen.isEmpty() || LdapDn::equals(chosen, dn)) {
                m_kept << dn;
                continue;
            }
            newDn = chosen;
        }
        for (;;) {
            // Taken from newDn in each round, because a name chosen by the user may change both
            // the first part and the parent.
            rdn = firstRdnOf(newDn);
            try {
                // The old RDN's values go only when the name changes.
                m_targetConnection->rename(dn, rdn, !LdapDn::equals(rdn, firstRdnOf(dn)), parentOf(newDn));
                // m_movedFrom and m_movedTo belong together by position, so they have to grow in
                // step.
                m_movedFrom << dn;
                m_movedTo << newDn;
                m_removed << dn;
                if (!m_newDns.contains(newDn))
                    m_newDns << newDn;
                logBuffer()->append(SessionLog::timestampPrefix() + QStringLiteral("Moved Entry ") + dn
                                    + QStringLiteral(" to ") + newDn + QLatin1Char('\n'));
                break;
            } catch (const LdapException &e) {
                if (isMoveRefusal(e.resultCode())) {
                    refused << dn;
                    if (refusal.isEmpty())
                        refusal = e.description();
                    break;
                }
                if (e.resultCode() != LdapResultCode::EntryAlreadyExists) {
                    m_kept << dn;
                    reportFailure(QStringLiteral("Error Occured while moving entry DN:") + dn + QLatin1Char('\n')
                                      + e.description(),
                                  e);
                    break;
                }
            }
            QString chosen;
            const InTheWay answer = resolveExisting(newDn, chosen);
            if (answer == InTheWay::Rename) {
                newDn = chosen;
                continue;
            }
            if (answer == InTheWay::Overwrite) {
                try {
                    // Once the way is clear the rename is tried again. If the old entry is still
                    // there, control falls through and the entry is kept.
                    if (clearTarget(newDn, dn))
                        continue;
                } catch (const LdapException &e) {
                    m_kept << dn;
                    reportFailure(QStringLiteral("Error Occured while replacing the entry with new entry \n")
                                      + e.description(),
                                  e);
                    break;
                }
            }
            if (answer != InTheWay::Stop)
                logBuffer()->append(SessionLog::timestampPrefix() + QStringLiteral("Skipping Entry ") + newDn
                                    + QLatin1Char('\n'));
            m_kept << dn;
            break;
        }
        if (++handled % 25 == 1)
            postProgress(handled);
    }
    // Not tried once the job stopped: they stay.
    for (const QString &dn : std::as_const(m_sourceDns))
        if (!m_movedFrom.contains(dn) && !refused.contains(dn) && !m_kept.contains(dn))
            m_kept << dn;
    flushLog();
}

// Deletes the old entries whose copies have arrived, one selected subtree at a time and from the
// bottom up, because LDAP deletes only entries without children. An entry that has to stay is put
// in staying, which also keeps everything above it.
void MoveEntriesJob::deleteCopied()
{
    postMaximum(int(m_copied.size()));
    postCaption(QStringLiteral("Deleting old entry(ies), please wait...."));
    const SubtreeSession sourceSubtree = subtreeSession(m_source);
    QSet<QString> copiedSources;
    for (const Copied &c : std::as_const(m_copied))
        copiedSources << c.source.toLower();
    // Entries that stay at the source (their parents stay too).
    QStringList staying;
    int handled = 0;
    for (const QString &top : std::as_const(m_sourceDns)) {
        if (shouldStop())
            break;
        if (!landedWhole(top)) {
            m_kept << top;
            continue;
        }
        // The copies are listed parent first: deleted the other way round.
        for (qsizetype i = m_copied.size() - 1; i >= 0 && !shouldStop(); --i) {
            const Copied &c = m_copied.at(i);
            if (!isAtOrBelow(c.source, top))
                continue;
            // Skips an entry when one that stays lies below it; the server would refuse that
            // delete anyway.
            if (std::any_of(staying.begin(), staying.end(), [&](const QString &s) { return isAtOrBelow(s, c.source); }))
                continue;
            // Between servers the copy is read back and compared before its source goes. A copy
            // that cannot be read counts as different, so in doubt the old entry stays.
            if (!m_sameServer) {
                bool same = false;
                try {
                    same = comparable(readEntry(*m_targetConnection, c.copy.dn())) == comparable(c.copy);
                } catch (const LdapException &) {
                }
                if (!same) {
                    m_differs << c.source;
                    staying << c.source;
                    continue;
                }
            }
            try {
                m_sourceConnection->remove(c.source);
                m_deleted << c.source;
                logBuffer()->append(SessionLog::timestampPrefix() + QStringLiteral("Deleted Entry: ") + c.source
                                    + QLatin1Char('\n'));
            } catch (const LdapException &e) {
                staying << c.source;
                if (e.resultCode() == LdapResultCode::NotAllowedOnNonLeaf) {
                    // Something was added below it after the walk: it stays
                    // with what is below it, named at the end.
                    try {
                        // Asks for the names of the direct children; "1.1" is LDAP's way to
                        // request no attributes. Children without a copy are named to the user. If
                        // this search fails, just the names are missing, and the entry stays all
                        // the same.
                        LdapSearchResults children = m_sourceConnection->search(
                            c.source, LdapConnection::ScopeOneLevel, QStringLiteral("(objectclass=*)"),
                            {QStringLiteral("1.1")}, false, ownReadConstraints(*m_sourceConnection));
                        while (children.hasMore()) {
                            const QString child = children.next().dn();
                            if (!copiedSources.contains(child.toLower()))
                                m_foundUncopied << child;
                        }
                    } catch (const LdapException &) {
                    }
                } else {
                    if (sourceSubtree.reportError)
                        sourceSubtree.reportError(e, *this);
                    // A lost connection fails every further delete: one report.
                    if (e.resultCode() == LdapResultCode::ServerDown || e.resultCode() == LdapResultCode::ConnectError)
                        stop();
                }
            }
            if (++handled % 25 == 1) {
                postProgress(handled);
                flushLog();
            }
        }
        // The top is the last of its subtree to be deleted, so its removal means the whole subtree
        // has moved.
        if (m_deleted.contains(top)) {
            m_removed << top;
            m_movedFrom << top;
            m_movedTo << m_newDnOf.value(top);
        }
    }
    flushLog();
}

void MoveEntriesJob::closingMessage(const QStringList &ontoItself)
{
    const QString title = QStringLiteral("Error Moving Entry");
    for (const QString &dn : ontoItself) {
        const QString text = QStringLiteral("Cannot move entry DN: ") + LdapDn::displayForm(dn)
                             + QStringLiteral("\n The destination is the same as the source");
        postMessage(title, text);
    }
    // Copies whose old entries were not deleted: those entries exist twice.
    QStringList twice;
    QSet<QString> copied;
    // Compares in lower case who was copied, and gathers the copied entries whose old ones were
    // not deleted.
    for (const Copied &c : std::as_const(m_copied)) {
        copied << c.source.toLower();
        if (!m_deleted.contains(c.source))
            twice << c.source;
    }
    QStringList notCopied;
    // Whatever was listed for copying but has no copy exists in its old place alone.
    for (const NamePair &p : std::as_const(m_entries))
        if (!copied.contains(p.first.toLower()))
            notCopied << p.first;
    for (const QString &dn : std::as_const(m_foundUncopied))
        if (!notCopied.contains(dn))
            notCopied << dn;
    // Nothing left behind, nothing twice and no stop: the move went as asked and needs no message.
    if (twice.isEmpty() && notCopied.isEmpty() && m_kept.isEmpty() && !shouldStop())
        return;
    // A failure that changed nothing was said by its error dialog.
    if (m_failed && twice.isEmpty() && m_removed.isEmpty())
        return;
    // Each part is added only when it has something to say, so the text tells exactly where
    // entries are now: moved, in both places, or in the old place alone.
    QStringList parts;
    if (shouldStop())
        parts << QStringLiteral("The move was stopped.");
    if (!m_removed.isEmpty())
        parts << QStringLiteral("Moved under %1:\n").arg(LdapDn::displayForm(m_targetDn)) + listed(m_removed);
    if (!twice.isEmpty()) {
        QString part = QStringLiteral("Copied under %1 but still in their old place too (%2 entries):\n")
                           .arg(m_targetDn)
                           .arg(twice.size())
                       + listed(twice);
        if (!m_differs.isEmpty())
            part += QStringLiteral("\nTheir copies differ from them:\n") + listed(m_differs);
        parts << part;
    }
    if (!notCopied.isEmpty())
        parts << QStringLiteral("Not copied, in their old place only (%1 entries):\n").arg(notCopied.size())
                     + listed(notCopied);
    if (!m_kept.isEmpty())
        parts << QStringLiteral("Not moved, still in their old place:\n") + listed(m_kept);
    const QString text = parts.join(QStringLiteral("\n\n"));
    postMessage(texts().title, text);
}
