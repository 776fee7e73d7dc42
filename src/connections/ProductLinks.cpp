#include "connections/ProductLinks.h"

#include "certs/CertManager.h"
#include "platform/PropertiesFile.h"

#include <QDesktopServices>

#include <cstdio>

namespace {
std::function<bool(const QUrl &)> &browser()
{
    static std::function<bool(const QUrl &)> open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return open;
}
std::function<void(const QString &)> &notOpenedReceiver()
{
    static std::function<void(const QString &)> receiver;
    return receiver;
}

bool notOpened(const QString &address)
{
    std::fprintf(stderr, "Not opened: %s\n", qPrintable(address));
    if (const auto &receiver = notOpenedReceiver())
        receiver(address);
    return false;
}
} // namespace

QString ProductLinks::key(Link link)
{
    switch (link) {
    case Link::OnlineHelp: return QStringLiteral("onlineHelp");
    case Link::ProductHome: return QStringLiteral("productHome");
    case Link::OpenConnectionHelp: return QStringLiteral("openConnectionHelp");
    case Link::ConnectionPropertiesHelp: return QStringLiteral("connectionPropertiesHelp");
    case Link::PreferencesHelp: return QStringLiteral("preferencesHelp");
    case Link::About: return QStringLiteral("about");
    case Link::Support: return QStringLiteral("support");
    case Link::SearchHelp: return QStringLiteral("searchHelp");
    case Link::HelpServer: return QStringLiteral("helpServer");
    }
    return QString();
}

QString ProductLinks::defaultAddress(Link link)
{
    const QString site = QStringLiteral("https://www.peltar.example/");
    switch (link) {
    case Link::OnlineHelp: return site + QStringLiteral("help/");
    case Link::ProductHome: return site;
    case Link::OpenConnectionHelp: return site + QStringLiteral("help/open-connection.html");
    case Link::ConnectionPropertiesHelp: return site + QStringLiteral("help/connection-properties.html");
    case Link::PreferencesHelp: return site + QStringLiteral("help/preferences.html");
    case Link::About: return site + QStringLiteral("about.html");
    case Link::Support: return site + QStringLiteral("support/");
    case Link::SearchHelp: return site + QStringLiteral("help/complexsearch.html");
    case Link::HelpServer: return site;
    }
    return site;
}

QString ProductLinks::settingsFile()
{
    return CertManager::settingsFolder() + QStringLiteral("/links.properties");
}

QString ProductLinks::address(Link link)
{
    PropertiesFile file;
    if (file.load(settingsFile()) && file.contains(key(link)))
        return file.value(key(link)).trimmed();
    return defaultAddress(link);
}

bool ProductLinks::isOpenable(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool ProductLinks::open(Link link)
{
    return openAddress(address(link));
}

bool ProductLinks::openAddress(const QString &address)
{
    if (!isOpenable(address)) {
        std::fprintf(stderr, "Not opened, not an http or https address: %s\n", qPrintable(address));
        return false;
    }
    // Where no web browser opens, the user is still told where the page is.
    return browser()(QUrl(address, QUrl::StrictMode)) || notOpened(address);
}

void ProductLinks::setNotOpenedReceiver(std::function<void(const QString &address)> receiver)
{
    notOpenedReceiver() = std::move(receiver);
}

void ProductLinks::setBrowser(std::function<bool(const QUrl &)> open)
{
    browser() = std::move(open);
}
