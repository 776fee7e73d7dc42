#pragma once

#include "browse/AttributeRow.h"
#include "browse/AttributeTypeLookup.h"
#include "browse/BrowseContext.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class AttributeValueTable;
class DirectoryBrowser;
class DirectorySession;
class LatestRequest;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// "New Entry Wizard": the one window in which a new entry is put together,
// screen by screen in place (selection, object classes, DN, attributes);
// Finish hands the entry, or a numbered series of entries, to the create
// job. The wizard keeps the session and the browser it was opened for: the
// template read, the create job and the tree update use them even when
// another session becomes the current one meanwhile.
class NewEntryWizard : public QDialog
{
    Q_OBJECT
public:
    static const QString &selectionScreen();  // "SELECTIONSCREEN"
    static const QString &userScreen();       // "USERSCREEN"
    static const QString &groupScreen();      // "GROUPSCREEN"
    static const QString &scratchScreen();    // "SCRATCHSCREEN"
    static const QString &existingScreen();   // "EXISTINGSCREEN"
    // "1" to "20", then "100" to "1000" by hundreds.
    static const QStringList &entryCountChoices();
    static constexpr int kMaxRdnRows = 10;

    enum class Screen { Selection, ObjectClasses, Dn, Attributes };
    enum class Choice { Template, Scratch, User, Group, DynamicGroup };

    // Opens the wizard on its start screen, non-modal, deleted when closed.
    // parentDn: where the new entry goes (the entry selected in the tree);
    // templateDn: the entry the template forms start from (the existing
    // entry screen, and the selection screen's template DN). rows: the rows
    // of the entry shown (the scratch form starts from them).
    static NewEntryWizard *open(QWidget *parent, DirectorySession *session, DirectoryBrowser *browser,
                                const BrowseContext &context, const QString &screen, const QString &parentDn,
                                const QString &templateDn = QString(), const QList<AttributeRow> &rows = {});

    NewEntryWizard(QWidget *parent, DirectorySession *session, DirectoryBrowser *browser,
                   const BrowseContext &context, const QList<AttributeRow> &rows, const QString &parentDn,
                   const QString &templateDn, const QString &screen);

    Screen screen() const { return m_screen; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *finishButton() const { return m_finish; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }
    // The screens' fields while their screen is shown, else null.
    QRadioButton *choiceButton(Choice choice) const;
    QComboBox *templateCombo() const { return m_templateCombo; }
    QListWidget *availableClassList() const { return m_availableList; }
    QListWidget *selectedClassList() const { return m_selectedList; }
    QComboBox *parentCombo() const { return m_parentCombo; }
    QComboBox *rdnNameCombo(int row) const;
    QLineEdit *rdnValueField(int row) const;
    QLabel *dnPreview() const { return m_dnPreview; }
    QComboBox *countCombo() const { return m_countCombo; }
    QLineEdit *prefixField() const { return m_prefixField; }
    AttributeValueTable *attributeTable() const { return m_table; }

    int rdnRowCount() const { return m_rdnRows; }
    QString dnText() const;
    const QStringList &rdnNames() const { return m_rdnNames; }
    const QStringList &rdnValues() const { return m_rdnValues; }
    QString parentDn() const { return m_parentDn; }
    int entryCount() const { return m_count; }
    QString prefix() const { return m_prefix; }

    // The steps the buttons and links take.
    void goNext();
    void goBack();
    // Builds the entries and starts the create job; false when it did not start.
    bool finish();
    void closeWizard() { close(); }
    // Another RDN row after row (refused beyond the tenth), and its removal.
    void addRdnRow(int after);
    void removeRdnRow(int row);
    // The numbered series row, and its removal.
    void showMultipleEntriesRow();
    void removeMultipleEntriesRow();
    void moveClasses(bool toSelected);

private:
    void clearScreen();
    void setButtons(bool back, bool next, bool finish);
    void buildSelectionScreen();
    void buildObjectClassScreen();
    void buildDnScreen();
    void buildAttributeScreen();
    void rebuildRdnRows();
    void buildMultipleEntriesRow();
    void updateSelectionDescription();
    void updateClassCounters();
    void showClassAttributes(QListWidget *list);
    // Reads the template entry on a worker (Next disabled meanwhile), then
    // runs then; a failure is shown and then does not run.
    void readTemplate(const QString &dn, std::function<void()> then);
    // The RDN rows from the template's first RDN, each value "copy of ...".
    void newEntryLikeThis(const QString &dn);
    void userOrGroupRows(bool group);
    void readRdnFields();
    void updateDnPreview();
    AttributeTypeLookup lookup() const;
    void showLdapError(std::exception_ptr error);

    QPointer<DirectorySession> m_session;
    QPointer<DirectoryBrowser> m_browser;
    BrowseContext m_context;
    // The template's read: the wizard going abandons it.
    LatestRequest *m_templateRead;
    QPointer<QWidget> m_parentWindow;
    QList<AttributeRow> m_passedRows;
    QList<AttributeRow> m_templateRows;
    QList<AttributeRow> m_attributeRows;
    // The attribute screen's rows as the user left them by Back.
    QList<AttributeRow> m_typedRows;
    QString m_selectedDn;
    QString m_templateDn;
    Screen m_screen = Screen::Selection;
    Choice m_choice = Choice::Template;
    bool m_passedSelection = false;
    bool m_viaObjectClasses = false;

    int m_rdnRows = 1;
    QStringList m_rdnNames;
    QStringList m_rdnValues;
    QString m_parentDn;
    int m_count = 1;
    QString m_countText;
    QString m_prefix;
    bool m_multipleShown = false;
    QStringList m_selectedClasses;

    QLabel *m_title;
    QLabel *m_description;
    QVBoxLayout *m_pageLayout;
    QWidget *m_page = nullptr;
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_finish;
    QPushButton *m_cancel;

    QButtonGroup *m_choices = nullptr;
    QComboBox *m_templateCombo = nullptr;
    QListWidget *m_availableList = nullptr;
    QListWidget *m_selectedList = nullptr;
    QLabel *m_availableCounter = nullptr;
    QLabel *m_selectedCounter = nullptr;
    QListWidget *m_classAttributes = nullptr;
    QRadioButton *m_showRequired = nullptr;
    QComboBox *m_parentCombo = nullptr;
    QGridLayout *m_rdnGrid = nullptr;
    QList<QComboBox *> m_rdnNameCombos;
    QList<QLineEdit *> m_rdnValueFields;
    QLabel *m_dnPreview = nullptr;
    QWidget *m_multipleRow = nullptr;
    QComboBox *m_countCombo = nullptr;
    QLineEdit *m_prefixField = nullptr;
    AttributeValueTable *m_table = nullptr;
};
