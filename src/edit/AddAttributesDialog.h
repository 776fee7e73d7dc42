#pragma once

#include "browse/AttributeRow.h"
#include "browse/AttributeTypeLookup.h"
#include "browse/BrowseContext.h"
#include "ldap/LdapModification.h"
#include "session/LatestRequest.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class AttributeValueTable;
class DirectorySession;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// An attribute the entry's classes do not allow, and the classes that
// could (one name, or several joined by ",").
struct AttributeClassPair
{
    QString attributeName;
    QString objectClasses;
};

// "Add New Attributes": attribute types chosen from the schema get values
// and are added to one existing entry in one modify request, sent at once.
// Attributes the entry's classes (with superclasses) do not allow bring an
// object class, confirmed per attribute; its ADD comes first in the request.
class AddAttributesDialog : public QDialog
{
    Q_OBJECT
public:
    // reload: reads the entry again after the change (the Table View).
    AddAttributesDialog(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                        const QList<AttributeRow> &entryRows, const QString &dn,
                        std::function<void(const QString &dn)> reload = {});

    enum class Page { Chooser, Values, Confirm };
    Page page() const { return m_pageKind; }

    QListWidget *availableList() const { return m_available; }
    QListWidget *newList() const { return m_new; }
    QPushButton *nextButton() const { return m_next; }
    // The confirm page's class table: attribute, class (a drop-down when
    // several classes could allow it), Remove.
    QTableWidget *classTable() const { return m_classTable; }
    AttributeValueTable *valueTable() const { return m_valueTable; }
    const QStringList &chosenNames() const { return m_chosen; }

    // The chooser's moves and the buttons' steps.
    void chooseNames(const QStringList &names);
    void unchooseSelected();
    void resetChoice();
    void goNext();
    void goBack();
    // The confirm page's Remove of a class-table row.
    void removePair(int row);
    // Builds the request and sends it on a worker: the server's refusal is
    // shown and the page kept, else the entry is read again and the dialog
    // closes; closing it first abandons the request. False (the error
    // shown) when a value is missing.
    bool submit();
    // The request as the page now makes it; throws an LdapException (code
    // 19) naming each attribute without a value.
    QList<LdapModification> buildModifications() const;

    // The chosen names the entry's classes do not allow, each with the
    // classes that list it.
    QList<AttributeClassPair> neededClassPairs() const;

private:
    void buildChooserPage();
    void buildValuePage();
    void buildConfirmPage();
    void addValuePageButtons(QVBoxLayout *layout);
    void clearPage();
    void updateCounters();
    void filterInto(QListWidget *list, const QStringList &names, const QString &text);
    QStringList allowedNames() const;
    QList<AttributeRow> collectValueRows() const;
    AttributeRow valueRow(const QString &name) const;
    bool entryHasValue(const QString &name) const;
    AttributeTypeLookup lookup() const;

    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
    QList<AttributeRow> m_entryRows;
    QString m_dn;
    std::function<void(const QString &dn)> m_reload;
    // The modify sent by submit(); the dialog going abandons it.
    LatestRequest *m_modifyRequest = new LatestRequest(this);
    QStringList m_chosen;
    QString m_lastSelected;
    bool m_returning = false;
    QList<AttributeClassPair> m_pairs;
    Page m_pageKind = Page::Chooser;

    QVBoxLayout *m_pageLayout;
    QWidget *m_page = nullptr;
    QListWidget *m_available = nullptr;
    QListWidget *m_new = nullptr;
    QLabel *m_availableCounter = nullptr;
    QLabel *m_newCounter = nullptr;
    QPushButton *m_next = nullptr;
    QTableWidget *m_classTable = nullptr;
    AttributeValueTable *m_valueTable = nullptr;
};
