/*
 * Checks how a text document moves between memory and disk: which bytes it writes, when it counts
 * as changed, and how it fails. In memory lines end in "\n", while the line end found on loading
 * is remembered and put back on saving. A file name has to be set before load() or save(), and
 * setting it neither reads nor writes the text. The two static helpers handle raw bytes, so the
 * document's own conversion can't hide a difference.
 */
#include "ui/TextFileDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

class TestTextFileDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineEndsRoundTripByteForByte_data();
    void lineEndsRoundTripByteForByte();
    void dirtyFlag();
    void withoutAFileName();
    void failedSaveKeepsTheFileAndTheFlag();

private:
    QTemporaryDir m_dir;
};

// QVERIFY returns from the function it stands in, so a failed open is recorded and ends this
// helper, not the calling test. The file is closed, and so flushed, when the helper returns.
static void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

static QByteArray readFile(const QString &path)
{
    QFile file(path);
    // QVERIFY can't be used in a function that returns a value, so a file that won't open yields a
    // marker text that no test expects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestTextFileDocument::lineEndsRoundTripByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CRLF") << QByteArray("SELECT cn\r\nFROM people\r\nWHERE uid='a'\r\n");
    QTest::newRow("LF without last line end") << QByteArray("one\ntwo");
    QTest::newRow("CR") << QByteArray("one\rtwo\r");
    // QTextDocument's plain text turns no-break spaces into ordinary ones, so this row shows that
    // the character survives. The literal is split because the "c" would otherwise be read as part
    // of the hex escape.
    QTest::newRow("blank lines and no-break space")
        << QByteArray("a\r\n\r\n\r\nb\xc2\xa0" "c\r\n");
    QTest::newRow("empty") << QByteArray();
}

void TestTextFileDocument::lineEndsRoundTripByteForByte()
{
    QFETCH(QByteArray, bytes);
    // Saving under a second name proves that the bytes compared were written by save(). The rows
    // share these names, so each save must fully replace the previous row's longer or shorter
    // output.
    const QString in = m_dir.filePath("in.sql"), out = m_dir.filePath("out.sql");
    writeFile(in, bytes);
    TextFileDocument document;
    document.setFileName(in);
    document.load();
    document.setFileName(out);
    document.save();
    QCOMPARE(readFile(out), bytes);
}

void TestTextFileDocument::dirtyFlag()
{
    const QString path = m_dir.filePath("d.txt");
    writeFile(path, "x\r\ny\r\n");
    TextFileDocument document;
    QVERIFY(!document.isDirty());
    QVERIFY(!document.fileName().has_value());
    document.setText("changed");
    QVERIFY(document.isDirty());
    document.setFileName(path);
    // Giving the document a name doesn't make its text saved: the flag stays set until load() or
    // save() succeeds.
    QVERIFY(document.isDirty());
    document.load();
    QVERIFY(!document.isDirty());
    QCOMPARE(document.text(), QStringLiteral("x\ny\n"));
    QCOMPARE(document.lineEnd(), QStringLiteral("\r\n"));
    // A new cursor starts at position 0, so "x" becomes "new x". Edits made through a cursor must
    // set the flag just as setText() does, and the save restores "\r\n" on both lines.
    QTextCursor(&document).insertText("new ");
    QVERIFY(document.isDirty());
    document.save();
    QVERIFY(!document.isDirty());
    QCOMPARE(readFile(path), QByteArray("new x\r\ny\r\n"));
    document.clear();
    QVERIFY(!document.isDirty());
    QCOMPARE(document.text(), QString());
}

void TestTextFileDocument::withoutAFileName()
{
    TextFileDocument document;
    try {
        document.save();
        // QFAIL returns from the test and throws nothing, so the catch below can't swallow it.
        QFAIL("saved without a name");
    } catch (const std::logic_error &error) {
        QCOMPARE(QString(error.what()), QStringLiteral("Can't save file with null name"));
    }
    try {
        document.load();
        QFAIL("loaded without a name");
    } catch (const std::logic_error &error) {
        QCOMPARE(QString(error.what()), QStringLiteral("Can't open file with null name"));
    }
    // A cleared document has the empty name: that is a file error.
    document.clear();
    // No name and an empty name are different states: the first is a std::logic_error, the second
    // a TextFileError.
    QCOMPARE(document.fileName(), std::optional<QString>(QString("")));
    QVERIFY_THROWS_EXCEPTION(TextFileError, document.save());
}

void TestTextFileDocument::failedSaveKeepsTheFileAndTheFlag()
{
    // The parent folder is never created, so neither saving nor loading can succeed here.
    const QString path = m_dir.filePath("missing-folder/x.txt");
    TextFileDocument document;
    document.setText("text");
    document.setFileName(path);
    QVERIFY_THROWS_EXCEPTION(TextFileError, document.save());
    // After a failed save the text is still unsaved, so the flag must stay set; after a failed
    // load the old text must still be there.
    QVERIFY(document.isDirty());
    QVERIFY_THROWS_EXCEPTION(TextFileError, document.load());
    QCOMPARE(document.text(), QStringLiteral("text"));

    // Saving onto a folder fails without touching it.
    const QString folder = m_dir.filePath("folder");
    QVERIFY(QDir().mkdir(folder));
    document.setFileName(folder);
    QVERIFY_THROWS_EXCEPTION(TextFileError, document.save());
    QVERIFY(QFileInfo(folder).isDir());
}

QTEST_MAIN(TestTextFileDocument)
#include "tst_TextFileDocument.moc"
