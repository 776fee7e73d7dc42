#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The addresses of the product's web pages (online help, home page, support, the help
// pages of the connection and preference windows). Each is a setting: the
// file "links.properties" in the settings folder may give another address
// under the link's key. Only absolute http and https addresses are opened,
// in the system's web browser.
class ProductLinks
{
public:
    enum class Link { OnlineHelp, ProductHome, OpenConnectionHelp, ConnectionPropertiesHelp, PreferencesHelp, About,
                      Support, SearchHelp,
                      // The server whose help pages the export pages open.
                      HelpServer };

    static QString key(Link link);
    static QString defaultAddress(Link link);
    static QString settingsFile();
    // The address from the settings file, else the default.
    static QString address(Link link);

    static bool isOpenable(const QString &address);
    // False (and nothing opened) for an address that is not absolute http(s).
    static bool open(Link link);
    static bool openAddress(const QString &address);

    // What opens a checked address; the system's browser unless a test sets one.
    static void setBrowser(std::function<bool(const QUrl &)> browser);
    // Who shows the address of a page that no browser opened: the program
    // installs a message box (LinkNotice) at start-up.
    static void setNotOpenedReceiver(std::function<void(const QString &address)> receiver);
};
