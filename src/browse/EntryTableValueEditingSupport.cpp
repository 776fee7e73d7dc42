#include "browse/EntryTableValueEditingSupport.h"

#include "browse/AttributeTypeLookup.h"
#include "browse/DirectoryBrowser.h"
#include "browse/EntryTableView.h"
#include "browse/EntryEditHelper.h"
#include "browse/MultiEntryModifyJob.h"
#include "schema/StringComparator.h"
#include "session/DirectorySession.h"

namespace {

int booleanIndex(const QString &text)
{
    if (StringComparator::equalsIgnoreCase(text, u"True"))
        return 1;
    if (StringComparator::equalsIgnoreCase(text, u"False"))
        return 2;
    return 0;
}

AttributeRow storedRow(const AttributeRow &old, const QString &text, const std::optional<QByteArray> &object)
{
    AttributeRow row(old.attributeName, text, old.required, old.typeText, object, old.size);
    row.secret = old.secret;
    return row;
}

} // namespace

EntryTableValueEditingSupport::EntryTableValueEditingSupport(DirectoryBrowser *browser)
    : EntryTableValueEditingSupport(
          browser->session(), browser->context(), browser, browser->table(),
          [browser] { return browser->currentDn(); }, [browser](const QString &dn) { browser->reloadEntry(dn); })
{
}

EntryTableValueEditingSupport::EntryTableValueEditingSupport(DirectorySession *session, const BrowseContext &context,
                                                             QWidget *owner, EntryTableView *table,
                                                             std::function<QString()> shownDn,
                                                             std::function<void(const QString &)> reload)
    : AttributeValueEditingSupport(session, context, owner)
    , m_owner(owner)
    , m_table(table)
    , m_shownDn(std::move(shownDn))
    , m_reload(std::move(reload))
{
}

QVariant EntryTableValueEditingSupport::getValue(const AttributeRow &row)
{
    m_editCopy = row;
    const QString name = editorName(row.attributeName);
    if (EntryEditHelper::isBinaryEditorName(name))
        return QVariant::fromValue(row);
    if (name == QLatin1String("Boolean Editor"))
        return booleanIndex(row.valueText);
    return row.valueText;
}

void EntryTableValueEditingSupport::storeValue(const AttributeRow &, const QVariant &value)
{
    // One edit stores once, whatever closes its editor afterwards.
    if (!m_editCopy)
        return;
    const AttributeRow old = *std::exchange(m_editCopy, std::nullopt);
    const QString name = editorName(old.attributeName);
    if (EntryEditHelper::isBinaryEditorName(name)) {
        if (value.metaType() != QMetaType::fromType<AttributeRow>())
            return;
        const AttributeRow edited = value.value<AttributeRow>();
        const AttributeRow newRow = storedRow(old, edited.valueText, edited.valueObject);
        if (!old.valueObject) {
            if (newRow.valueObject)
                replaceAttributeValue(newRow);
        } else if (newRow.valueObject && *newRow.valueObject != *old.valueObject) {
            changeAttributeValue(old, newRow);
        }
        return;
    }
    QString text;
    std::optional<QByteArray> object = old.valueObject;
    if (name == QLatin1String("Boolean Editor")) {
        const int index = value.toInt();
        text = index == 1 ? QStringLiteral("True") : index == 2 ? QStringLiteral("False") : QString();
        // The table says True and False; the Boolean syntax allows only the
        // upper-case words on the wire.
        object = text.toUpper().toLatin1();
    } else {
        if (!value.isValid())
            return;
        text = value.toString();
    }
    if (text.isEmpty())
        return;
    const AttributeRow newRow = storedRow(old, text, object);
    if (old.valueText.isEmpty())
        replaceAttributeValue(newRow);
    else if (text != old.valueText)
        changeAttributeValue(old, newRow);
}

MultiEntryModifyJob *EntryTableValueEditingSupport::replaceAttributeValue(const AttributeRow &newRow)
{
    const AttributeTypeLookup lookup(session() ? session()->schemaCache() : nullptr, context().settings);
    const std::optional<LdapAttribute> added = EntryEditHelper::toLdapAttribute(lookup, newRow);
    if (!added)
        return nullptr;
    return startModify({LdapModification(LdapModification::Add, *added)}, newRow);
}

MultiEntryModifyJob *EntryTableValueEditingSupport::changeAttributeValue(const AttributeRow &oldRow,
                                                                         const AttributeRow &newRow)
{
    const AttributeTypeLookup lookup(session() ? session()->schemaCache() : nullptr, context().settings);
    const std::optional<LdapAttribute> removed = EntryEditHelper::toModifyAttribute(lookup, oldRow);
    const std::optional<LdapAttribute> added = EntryEditHelper::toLdapAttribute(lookup, newRow);
    if (!removed || !added)
        return nullptr;
    return startModify({LdapModification(LdapModification::Delete, *removed),
                        LdapModification(LdapModification::Add, *added)},
                       newRow);
}

MultiEntryModifyJob *EntryTableValueEditingSupport::deleteValues(const QList<AttributeRow> &rows)
{
    const AttributeTypeLookup lookup(session() ? session()->schemaCache() : nullptr, context().settings);
    QList<LdapModification> modifications;
    QStringList classNames;
    for (const AttributeRow &row : rows) {
        if (row.newValue)
            continue;
        if (objectClassRemover && StringComparator::equalsIgnoreCase(row.attributeName, u"objectclass") &&
            !row.valueText.isEmpty()) {
            classNames << row.valueText;
            continue;
        }
        if (const std::optional<LdapAttribute> removed = EntryEditHelper::toModifyAttribute(lookup, row))
            modifications << LdapModification(LdapModification::Delete, *removed);
    }
    if (!classNames.isEmpty())
        return objectClassRemover(dialogRequest(), classNames, modifications);
    if (modifications.isEmpty())
        return nullptr;
    return startModify(modifications, std::nullopt);
}

EntryDialogRequest EntryTableValueEditingSupport::dialogRequest() const
{
    EntryDialogRequest request;
    request.parent = m_owner ? m_owner->window() : nullptr;
    request.session = session();
    request.context = context();
    if (m_table)
        request.entryRows = m_table->rowModel()->rows();
    request.dn = m_shownDn ? m_shownDn() : QString();
    request.reload = m_reload;
    return request;
}

MultiEntryModifyJob *EntryTableValueEditingSupport::startModify(const QList<LdapModification> &modifications,
                                                                const std::optional<AttributeRow> &newRow)
{
    const QString dn = m_shownDn();
    if (!session() || !m_owner || dn.isEmpty())
        return nullptr;
    auto *job = newRow ? new MultiEntryModifyJob(m_owner->window(), modifications, session(), dn,
                                                 MultiEntryModifyJob::modifyAttributeTexts(), m_table, *newRow)
                       : new MultiEntryModifyJob(m_owner->window(), modifications, session(), dn,
                                                 MultiEntryModifyJob::deleteAttributeTexts());
    connect(job, &MultiEntryModifyJob::entryModified, m_owner, m_reload);
    return job;
}
