#include "connections/ConnectionEditorFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

QString ConnectionEditorFields::hostText() const
{
    return hostName ? hostName->currentText() : QString();
}

ConnectionDO ConnectionEditorFields::temporaryRecord(const QString &entryCountLimit, bool withCredentials) const
{
    ConnectionDO record;
    record.setBaseDn(baseDn ? baseDn->currentText() : QString());
    record.setProtocol(protocol ? protocol->currentText() : QString());
    record.setPort(port ? port->currentText() : QString());
    record.setHostName(hostText());
    record.setConnectionName(connectionName ? connectionName->text() : QString());
    record.setSsl(ssl && ssl->isChecked());
    record.setTimeout(QStringLiteral("20"));
    record.setEntryCountLimit(entryCountLimit);
    if (withCredentials) {
        record.setBindDN(bindDn ? bindDn->text() : QString());
        record.setPassword(password ? password->text() : QString());
    }
    return record;
}
