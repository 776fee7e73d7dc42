// Reads a one-level listing through the LDAP layer and through ldapsearch on
// the same server, names only ("1.1") and all attributes, and prints the
// median times and their ratio. Run by bench/run_ldap_listing.
//
//   ldap_listing HOST PORT BIND_DN PASSWORD BASE [REPEATS]

#include "ldap/LdapConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs the callable repeats times, each under its own clock, and returns the middle of the sorted
// times, so one slow run does not shift the result as it would a mean. With an even count it takes
// the upper of the two middle values: four runs give times[2].
double medianMs(int repeats, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name is args[0], so six items mean that the five required arguments are there.
    // Exit code 2 stands for wrong usage, 1 for a failed run.
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: ldap_listing HOST PORT BIND_DN PASSWORD BASE [REPEATS]\n");
        return 2;
    }
    const QString host = args.at(1);
    const int port = args.at(2).toInt();
    const QString bindDn = args.at(3);
    const QString password = args.at(4);
    const QString base = args.at(5);
    const int repeats = args.size() > 6 ? args.at(6).toInt() : 5;
    LdapConnection::ignoreSigpipe();

    int failures = 0;
    // In LDAP "1.1" asks for no attributes, so only the names come back; the empty list is the
    // all-attributes pass.
    for (const QStringList &attributes : {QStringList{"1.1"}, QStringList{}}) {
        int entries = 0;
        // As a program reads a listing: connect, bind, read every entry, close.
        const double layer = medianMs(repeats, [&] {
            try {
                LdapConnection c;
                c.connect(host, port, 10000);
                c.bind(3, bindDn, password.toUtf8());
                LdapSearchResults results = c.search(base, LdapConnection::ScopeOneLevel, {}, attributes, false);
                // Reset in each run, so the printed count is the last run's and not the sum over
                // the repeats.
                entries = 0;
                while (results.hasMore()) {
                    const LdapEntry e = results.next();
                    entries += e.dn().isEmpty() ? 0 : 1;
                }
            } catch (const LdapException &e) {
                // Caught inside the timed run, so the remaining runs and the ldapsearch half still
                // go ahead.
                std::fprintf(stderr, "layer: %s\n", e.what());
                ++failures;
            }
        });
        QStringList command{"-x", "-LLL", "-o", "ldif-wrap=no", "-H", QStringLiteral("ldap://%1:%2").arg(host).arg(port),
                            "-D", bindDn, "-w", password, "-b", base, "-s", "one"};
        // Attributes go after the options. "1.1" holds no equals sign, so ldapsearch takes it as
        // an attribute and keeps its default filter.
        command += attributes;
        const double tool = medianMs(repeats, [&] {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(QStringLiteral("ldapsearch"), command);
            if (!p.waitForFinished(120000) || p.exitCode() != 0) {
                std::fprintf(stderr, "ldapsearch failed: %s\n", p.readAllStandardError().constData());
                ++failures;
            }
        });
        // A ratio below 1 means the layer was faster: 30 ms against 40 ms prints 0.75.
        std::printf("%-15s %6d entries  layer %8.1f ms  ldapsearch %8.1f ms  ratio %.2f\n",
                    attributes.isEmpty() ? "all attributes" : "names only", entries, layer, tool, layer / tool);
    }
    return failures ? 1 : 0;
}
