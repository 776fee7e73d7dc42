#include "ui/DialogCode.h"
#include "ui/OverwriteCheckingSaveDialog.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestOverwriteCheckingSaveDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test. The answerers capture local variables by reference, so none may stay
    // installed once its test has returned.
    void cleanup() { Prompts::setAnswerer({}); }
    void newFileIsReturned();
    void noReopensTheFileDialog();
    void cancelReturnsNothing();
    void filters();

private:
    // Answers the file dialog each time it opens: picks the next path, or
    // cancels when none is left.
    void answerFileDialog(OverwriteCheckingSaveDialog &dialog, QStringList paths, int *opened);
    QTemporaryDir m_dir;
};

void TestOverwriteCheckingSaveDialog::answerFileDialog(OverwriteCheckingSaveDialog &dialog, QStringList paths,
                                                       int *opened)
{
    // A value that posts its own copy again; it ends with the file dialog.
    struct Answer
    {
        // Also the context object of every timer, so a pending call is dropped when the file
        // dialog is destroyed.
        QFileDialog *fileDialog;
        QStringList paths;
        int *opened;
        void operator()() const
        {
            // Polls that find the file dialog hidden, as between two openings, do nothing but wait
            // for the next one.
            if (fileDialog->isVisible()) {
                // Counts openings and picks the path in one step: with two paths, the first
                // opening takes index 0, the second index 1, and a third would be cancelled.
                const int index = (*opened)++;
                if (index < paths.size()) {
                    fileDialog->selectFile(paths[index]);
                    // accept() is protected in QFileDialog, so it is called by name through the
                    // meta-object.
                    QMetaObject::invokeMethod(fileDialog, "accept");
                } else {
                    fileDialog->reject();
                }
            }
            QTimer::singleShot(5, fileDialog, *this);
        }
    };
    // The zero timer can't fire until an event loop runs, which here is the one inside open().
    QTimer::singleShot(0, dialog.fileDialog(), Answer{dialog.fileDialog(), paths, opened});
}

void TestOverwriteCheckingSaveDialog::newFileIsReturned()
{
    OverwriteCheckingSaveDialog dialog(nullptr);
    int opened = 0;
    bool asked = false;
    Prompts::setAnswerer([&](const PromptRequest &) {
        asked = true;
        return int(DialogCode::Yes);
    });
    // Nothing creates this file, so there is nothing to overwrite and the question must not come
    // up.
    const QString path = m_dir.filePath("new.sql");
    answerFileDialog(dialog, {path}, &opened);
    QCOMPARE(dialog.open(), std::optional<QString>(path));
    QCOMPARE(opened, 1);
    QVERIFY(!asked);
}

void TestOverwriteCheckingSaveDialog::noReopensTheFileDialog()
{
    const QString existing = m_dir.filePath("old.sql");
    QFile file(existing);
    // Opening for writing is enough to create the file, though it stays empty; its existence is
    // what brings up the question.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList questions;
    // One answer for each expected question. No sends the user back to the file dialog, where the
    // same path is picked again, and Yes accepts it: two openings, two identical questions, one
    // returned path.
    QList<int> answers{DialogCode::No, DialogCode::Yes};
    Prompts::setAnswerer([&](const PromptRequest &request) {
        questions << request.message;
        return answers.takeFirst();
    });
    OverwriteCheckingSaveDialog dialog(nullptr);
    int opened = 0;
    answerFileDialog(dialog, {existing, existing}, &opened);
    QCOMPARE(dialog.open(), std::optional<QString>(existing));
    QCOMPARE(opened, 2);
    QCOMPARE(questions, QStringList(2, existing + " already exists. Do you want to replace it?"));
}

void TestOverwriteCheckingSaveDialog::cancelReturnsNothing()
{
    OverwriteCheckingSaveDialog dialog(nullptr);
    int opened = 0;
    // With no paths, index 0 is already past the end, so the first opening is rejected and open()
    // gives an empty optional.
    answerFileDialog(dialog, {}, &opened);
    QCOMPARE(dialog.open(), std::nullopt);
}

void TestOverwriteCheckingSaveDialog::filters()
{
    OverwriteCheckingSaveDialog dialog(nullptr);
    dialog.setFilterExtensions({"*.sql", "*.*"});
    dialog.setFilterNames({"Sql Files (*.sql)", "All Files (*.*)"});
    // The catch-all pattern "*.*" must arrive in the file dialog as "*", which also matches names
    // without a dot; the SQL filter is unchanged.
    QCOMPARE(dialog.fileDialog()->nameFilters(), (QStringList{"Sql Files (*.sql)", "All Files (*)"}));
}

QTEST_MAIN(TestOverwriteCheckingSaveDialog)
#include "tst_OverwriteCheckingSaveDialog.moc"
