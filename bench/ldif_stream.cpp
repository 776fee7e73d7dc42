// Writes an LDIF file of generated entries with the LDIF writer, reads it
// back record by record with the LDIF reader, and has OpenLDAP's
// `ldapadd -n` (which parses the file and sends nothing) read the same file.
// Prints the times, their ratio, and how far the process's resident memory
// grew while reading, which stays flat however large the file is.
//
//   ldif_stream [ENTRIES] [REPEATS]

#include "transfer/LdifReader.h"
#include "transfer/LdifWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Each pass is timed whole, with whatever the callable builds, opens and closes. Three passes
// return times[1], the middle one.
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

// The second field of statm is the resident size in pages, so it is scaled by the page size: 2500
// pages of 4096 bytes give 2500 * 4 = 10000 KiB. If the file cannot be opened the result is 0.
long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

LdapEntry person(int i, const QByteArray &photo)
{
    // Padded to six digits, so entry 42 becomes user000042 and the names keep one length up to
    // 999999.
    const QString uid = QStringLiteral("user%1").arg(i, 6, 10, QLatin1Char('0'));
    LdapEntry e(QStringLiteral("uid=%1,ou=People,dc=example,dc=com").arg(uid));
    LdapAttributeSet &a = e.attributes();
    a.insert(LdapAttribute(QStringLiteral("objectClass"), QStringList{"top", "person", "organizationalPerson", "inetOrgPerson"}));
    a.insert(LdapAttribute(QStringLiteral("uid"), uid));
    a.insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("User %1").arg(i)));
    // The u with two dots lies outside ASCII, and LDIF allows only ASCII in plain values, so this
    // value needs base64 in the file.
    a.insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("M\u00fcller %1").arg(i)));
    a.insert(LdapAttribute(QStringLiteral("mail"), uid + QStringLiteral("@example.com")));
    a.insert(LdapAttribute(QStringLiteral("description"),
                           QStringLiteral("A person of the LDIF benchmark, entry %1, with a description long enough to be "
                                          "folded over more than one line of the file")
                               .arg(i)));
    a.insert(LdapAttribute(QStringLiteral("jpegPhoto"), photo));
    return e;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int entries = args.size() > 1 ? args.at(1).toInt() : 50000;
    const int repeats = args.size() > 2 ? args.at(2).toInt() : 3;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.ldif"));

    QByteArray photo;
    // As 31 is odd, the low byte runs through all 256 values before it repeats: 7, 38, 69 and so
    // on, eight rounds in 2048 bytes. The photo is made once, outside the timed passes.
    for (int i = 0; i < 2048; ++i)
        photo += char(i * 31 + 7);

    // The entries are built inside the timed run, so the write figure includes making them as well
    // as formatting them. Truncate starts each pass from an empty file, so what the two readers
    // get is one pass, not several in a row.
    const double writeMs = medianMs(repeats, [&] {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        LdifWriter writer(&file);
        for (int i = 0; i < entries; ++i)
            writer.writeMessage(LdapMessage::searchResultEntry(person(i, photo)));
        writer.finish();
    });
    const double megabytes = double(QFile(path).size()) / 1e6;

    long growthKiB = 0;
    int read = 0;
    const double readMs = medianMs(repeats, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Taken before the reader exists, so memory the reader takes for itself counts as growth.
        const long before = residentKiB();
        long peak = before;
        LdifReader reader(&file);
        read = 0;
        while (reader.readMessage()) {
            // Sampling costs time inside the measured pass, so it is done once per 1000 records:
            // 50000 entries give 50 samples. With fewer than 1000 entries no sample is taken and
            // the growth stays 0.
            if (++read % 1000 == 0)
                peak = std::max(peak, residentKiB());
        }
        growthKiB = std::max(growthKiB, peak - before);
    });

    // Here read holds the last pass's count. A mismatch starts the tally at one, and each failed
    // ldapadd pass adds to it.
    int failures = read == entries ? 0 : 1;
    const double ldapaddMs = medianMs(repeats, [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("ldapadd"), {"-n", "-x", "-H", "ldap://127.0.0.1:1", "-f", path});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            ++failures;
    });

    std::printf("%d entries, %.1f MB of LDIF\n", entries, megabytes);
    // A megabyte here is 10^6 bytes: 150 MB in 2000 ms gives 150 / 2000 * 1000 = 75 MB/s.
    std::printf("  write   %9.1f ms  (%.0f MB/s)\n", writeMs, megabytes / writeMs * 1000);
    std::printf("  read    %9.1f ms  (%.0f MB/s), resident memory grew by %ld KiB while reading\n", readMs,
                megabytes / readMs * 1000, growthKiB);
    std::printf("  ldapadd -n %6.1f ms  ratio read/ldapadd %.2f\n", ldapaddMs, readMs / ldapaddMs);
    if (failures)
        std::fprintf(stderr, "failures: %d (entries read: %d)\n", failures, read);
    return failures ? 1 : 0;
}
