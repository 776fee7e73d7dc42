#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QTabWidget;

// The start screen in the connection tab folder: version lines, links to
// the product's pages and to the Preferences, the ways into a connection
// (the New Connection wizard, the Open Connection dialog, the two test
// servers of the settings) and "Don't show this next time". The test links
// show the servers as the settings held when the tab was built.
class WelcomeTab : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomeTab(QWidget *parent = nullptr);

    // Adds a welcome tab, titled "  Welcome", to folder and answers it.
    static QWidget *createWelcomeTab(QTabWidget *folder);
    // The main window builds its welcome tab through this from start-up on.
    static void install();

    static QString versionText();
    static QString releaseDateText();

    QCheckBox *dontShowBox() const { return m_dontShow; }
    // The link label with that text (the part between the tags).
    QLabel *link(const QString &text) const;
    // The double-clickable texts beside the two test links.
    QLabel *testConfigurer(bool ssl) const { return ssl ? m_sslConfigurer : m_plainConfigurer; }

    // What the links do.
    static void openTestConnection(const QString &host, const QString &port, bool ssl);
    void startupFlagsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addLink(QWidget *parent, const QString &text, std::function<void()> run);

    QString m_host[2];
    QString m_port[2];
    QCheckBox *m_dontShow = nullptr;
    QLabel *m_plainConfigurer = nullptr;
    QLabel *m_sslConfigurer = nullptr;
    QList<QLabel *> m_links;
};
