#pragma once

#include "browse/BrowseContext.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWizardPage>

class DirectorySession;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SettingsStore;

// The three file formats an export wizard writes.
enum class ExportFormat { Ldif, Csv, Excel };

// The one page of an export wizard: the target file, the search (base,
// filter, scope, limits, referral and alias handling) and the returning
// attributes. The drop-downs come from the connection's recent values in the
// settings store; the buttons open the file chooser, the directory tree
// picker, the filter builder and the attribute chooser. The page stays
// incomplete, its first problem shown as the header's message, until every
// field the export needs holds a value. The three formats differ only in
// their texts (Family) and in the order of two option groups.
class ExportPage : public QWizardPage
{
    Q_OBJECT
public:
    struct Family
    {
        QString title;
        QString description;
        QString fileLabel;
        QString fileFilterName;
        QString fileFilterPattern;
        QString defaultFileName;
        QString fileNameMissing;
        QString helpTopic;
        // The LDIF page offers only the modes that its export tells apart.
        bool allModes;
        // The Excel page puts "Referral Handler" before "Dereference Aliases".
        bool referralsFirst;
        QStringList (SettingsStore::*recentFiles)(const QString &) const;
        void (SettingsStore::*addRecentFile)(const QString &, const QString &);
    };
    static const Family &family(ExportFormat format);

    static QString countOutOfRange() { return QStringLiteral("Count limit must be a number from 0 to 2147483637"); }
    static QString timeOutOfRange() { return QStringLiteral("Time limit must be a number from 0 to 2147483647"); }

    // shell: the parent of the page's dialogs; entryDn: the search base it
    // proposes (the tree's selected entry when fromTree, else the entry the
    // session showed last; empty for none); browse: what the directory tree
    // picker takes of the session's window.
    ExportPage(ExportFormat format, QWidget *shell, DirectorySession *session, SettingsStore *settings,
               const BrowseContext &browse, const QString &entryDn, bool fromTree, QWidget *parent = nullptr);

    ExportFormat format() const { return m_format; }
    const Family &texts() const { return family(m_format); }
    DirectorySession *session() const { return m_session; }
    QString connectionName() const;

    bool isComplete() const override;
    // Runs the checks and shows the first failure; the edits of the fields
    // run it.
    void checkPage();
    // The failure shown now; empty when the page is complete.
    const QString &message() const { return m_message; }

    // Restore Defaults.
    void restoreDefaults();
    // The page's online help.
    void performHelp();
    QString helpAddress() const;

    // The choosers behind the buttons.
    void chooseFile();
    void chooseSearchBase();
    void buildFilter();
    void chooseAttributes(QComboBox *target);

    QComboBox *fileNameCombo() const { return m_fileName; }
    QComboBox *searchBaseCombo() const { return m_searchBase; }
    QComboBox *filterCombo() const { return m_filter; }
    QComboBox *attributesCombo() const { return m_attributes; }
    QPushButton *fileButton() const { return m_fileButton; }
    QPushButton *searchBaseButton() const { return m_searchBaseButton; }
    QPushButton *filterButton() const { return m_filterButton; }
    QPushButton *attributesButton() const { return m_attributesButton; }
    QRadioButton *baseScope() const { return m_base; }
    QRadioButton *oneLevelScope() const { return m_oneLevel; }
    QRadioButton *subtreeScope() const { return m_subtree; }
    QLineEdit *countLimitField() const { return m_countLimit; }
    QLineEdit *timeLimitField() const { return m_timeLimit; }
    QCheckBox *referralsCheck() const { return m_referrals; }
    QRadioButton *neverAliases() const { return m_never; }
    QRadioButton *searchingAliases() const { return m_searching; }
    QRadioButton *findingAliases() const { return m_finding; }
    QRadioButton *alwaysAliases() const { return m_always; }
    QRadioButton *defaultReferrals() const { return m_defaultReferrals; }
    QRadioButton *bindReferrals() const { return m_bindReferrals; }
    QRadioButton *authReferrals() const { return m_authReferrals; }
    QRadioButton *rebindReferrals() const { return m_rebindReferrals; }
    QCheckBox *replaceCheck() const { return m_replace; }
    QPushButton *restoreDefaultsButton() const { return m_restoreDefaults; }

private:
    void buildControls();
    void fillControls();
    void showMessage(const QString &message);

    ExportFormat m_format;
    QPointer<QWidget> m_shell;
    QPointer<DirectorySession> m_session;
    SettingsStore *m_settings;
    BrowseContext m_browse;
    QString m_entryDn;
    bool m_fromTree;
    bool m_built = false;
    bool m_complete = false;
    QString m_message;

    QComboBox *m_fileName = nullptr;
    QComboBox *m_searchBase = nullptr;
    QComboBox *m_filter = nullptr;
    QComboBox *m_attributes = nullptr;
    QPushButton *m_fileButton = nullptr;
    QPushButton *m_searchBaseButton = nullptr;
    QPushButton *m_filterButton = nullptr;
    QPushButton *m_attributesButton = nullptr;
    QRadioButton *m_base = nullptr;
    QRadioButton *m_oneLevel = nullptr;
    QRadioButton *m_subtree = nullptr;
    QLineEdit *m_countLimit = nullptr;
    QLineEdit *m_timeLimit = nullptr;
    QCheckBox *m_referrals = nullptr;
    QRadioButton *m_never = nullptr;
    QRadioButton *m_searching = nullptr;
    QRadioButton *m_finding = nullptr;
    QRadioButton *m_always = nullptr;
    QRadioButton *m_defaultReferrals = nullptr;
    QRadioButton *m_bindReferrals = nullptr;
    QRadioButton *m_authReferrals = nullptr;
    QRadioButton *m_rebindReferrals = nullptr;
    QCheckBox *m_replace = nullptr;
    QPushButton *m_restoreDefaults = nullptr;
};
