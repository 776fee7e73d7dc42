#pragma once

#include "browse/EntryReader.h"
#include "edit/AttributeValueTable.h"
#include "ldap/LdapConnection.h"
#include "platform/UiHandoff.h"
#include "session/SessionLog.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/Prompts.h"

#include "FixtureSession.h"
#include "TestServer.h"
#include "TestTree.h"

#include <QTabWidget>

#include <memory>

#include <QStringList>

// What the entry creation tests ask of the server and of the value tables.
namespace EditTestHelpers {

// The start of a writing test: admin bound as the fixture's root, the test's
// own subtree, a session tab in folder, and every prompt answered OK and
// kept in asked. False when the fixture did not run.
inline ConnectionSessionTab *startWritingTest(LdapConnection &admin, std::unique_ptr<TestTree> &tree,
                                              QTabWidget &folder, QList<PromptRequest> &asked,
                                              const QString &ouName, const QString &connectionName)
{
    const TestServer &s = TestServer::shared();
    LdapConnection::ignoreSigpipe();
    SessionLog::setLogToFileSource([] { return false; });
    if (!s.isValid())
        return nullptr;
    admin.connect(s.host, s.port, 5000);
    admin.bind(3, s.rootDn, s.rootPassword.toUtf8());
    tree = std::make_unique<TestTree>(admin, ouName);
    Prompts::setAnswerer([&asked](const PromptRequest &request) {
        asked << request;
        return 0;
    });
    return openFixtureSession(fixtureRecord(connectionName, s.baseDn), &folder, &folder);
}

inline QStringList valuesOf(LdapConnection &connection, const QString &dn, const QString &name)
{
    const LdapEntry entry = connection.read(dn, {name});
    const LdapAttribute *attribute = entry.attributes().find(name);
    return attribute ? attribute->stringValues() : QStringList();
}

inline int countBelow(LdapConnection &connection, const QString &dn)
{
    int n = 0;
    LdapSearchResults r = connection.search(dn, LdapConnection::ScopeOneLevel, {}, {QStringLiteral("1.1")}, false);
    while (r.hasMore()) {
        r.next();
        ++n;
    }
    return n;
}

// The entry's rows as the Table View reads them (with the empty rows of
// the attributes its classes allow).
inline QList<AttributeRow> rowsOf(ConnectionSessionTab *session, const QString &dn)
{
    // Read on a worker, as the program reads a session's entries.
    EntryFetch fetch;
    UiHandoff::runAnswering([&] {
        fetch = EntryReader::fetchEntry(*session->ldapConnection(), dn, QStringLiteral("(objectclass=*)"),
                                        DirectorySession::entryReadAttributes(),
                                        session->session()->readConstraints(QString()));
    });
    EntryReader reader(*session->ldapConnection(), AttributeTypeLookup(session->schemaCache(), nullptr));
    return reader.rowsOf(fetch);
}

// Types value into every row of the table named name (ignoring case); false
// when there is none.
inline bool fill(AttributeValueTable *table, const QString &name, const QString &value)
{
    bool found = false;
    for (int i = 0; i < table->rows().size(); ++i)
        if (table->rows().at(i).attributeName.compare(name, Qt::CaseInsensitive) == 0) {
            table->storeValue(i, value);
            found = true;
        }
    return found;
}

inline QStringList rowNames(AttributeValueTable *table)
{
    QStringList names;
    for (const AttributeRow &row : table->rows())
        names << row.attributeName;
    names.sort();
    return names;
}

} // namespace EditTestHelpers
