#pragma once

#include "shell/ValueEditorsPreferencePage.h"

#include <QPointer>
#include <QWidget>

class ConnectionSessionTab;
class PreferencePage;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class SettingsStore;

// The Preferences window: a tree of eight pages on the left, the chosen page
// on the right, and under it the page's Help link, Restore Defaults, OK and
// Cancel. It is not modal, several may be open, and all edit the one
// settings record; the key of the page shown is kept in the settings
// (lastPreferenceScreen) so the next opening, also after a restart, shows it
// again.
class PreferencesDialog : public QWidget
{
    Q_OBJECT
public:
    // session: the session tab whose schema names the value-editor dialogs
    // offer, or none. A key that names no page shows the Value Editors page.
    PreferencesDialog(QWidget *parent, SettingsStore &settings, ConnectionSessionTab *session, const QString &pageKey);

    // The page keys and tree labels, in tree order.
    static const QList<std::pair<QString, QString>> &pages();
    static QString defaultPageKey() { return QStringLiteral("createValueEditors"); }
    static QString testConnectionsKey() { return QStringLiteral("createTestConnectionElement"); }
    static QString keyOfLabel(const QString &label);

    // Opens a window over parent on the page of the key (empty: the page
    // shown last), centred on the primary screen.
    static PreferencesDialog *open(QWidget *parent, SettingsStore &settings, ConnectionSessionTab *session,
                                   const QString &pageKey);
    // The same over the main window, for its current session, and activated.
    static PreferencesDialog *openFor(const QString &pageKey = QString());
    // The Options menu, the entry tool bar's menu and the welcome tab open
    // the window through these; the program installs them at start-up.
    static void install();

    PreferencePage *currentPage() const { return m_page; }
    QString currentKey() const { return m_key; }
    QTreeWidget *pageTree() const { return m_tree; }
    QPushButton *restoreDefaultsButton() const { return m_restore; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Shows the page of the key, dropping what the page shown did not apply.
    void showPage(const QString &pageKey);
    void showTestConnectionsPage() { showPage(testConnectionsKey()); }

    // The settings this window changed reach the open windows that use them.
    static void settingsApplied(SettingsStore &settings);

private:
    PreferencePage *createPage(const QString &key);
    QTreeWidgetItem *itemOfKey(const QString &key) const;
    void okPressed();
    void cancelPressed();
    void closeDialog();

    SettingsStore &m_settings;
    QPointer<ConnectionSessionTab> m_session;
    ValueEditorBackups m_backups;
    QSplitter *m_sash;
    QTreeWidget *m_tree;
    QPointer<PreferencePage> m_page;
    QString m_key;
    QPushButton *m_restore;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
