/*
 * Drives the filter table as a user would, with mouse clicks, keys and file dialogs, and checks
 * the cells, the column widths and the preview. Host wires a model, its table and a preview field
 * together, so an edit in a cell passes through the model and comes back as preview text. Modal
 * dialogs block the call that opens them, so their answers are scheduled beforehand and run inside
 * the dialog's own event loop. Row rebuilds after a click may come later, which is why those tests
 * wait for the new row count.
 */
#include "connections/Preferences.h"
#include "ldap/LdapSchema.h"
#include "schema/SchemaCache.h"
#include "search/FilterRowModel.h"
#include "search/FilterRowTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ModalDialogs.h"

using Col = FilterRowTable::Column;

// A host as the filter dialogs build one: the table, a "Not" check box and
// the preview text wired to the model.
struct Host
{
    explicit Host(SchemaCache *schema) : model(schema), table(&model)
    {
        // Connected before initRows so that the first preview reaches the field as well.
        QObject::connect(&model, &FilterRowModel::previewChanged, &preview, &QLineEdit::setText);
        QObject::connect(&notBox, &QCheckBox::toggled, &model, &FilterRowModel::setNegated);
        preview.setReadOnly(true);
        // The size matters: the tests on column widths and on scrolling compare against what fits
        // here.
        table.resize(800, 300);
        model.initRows();
        // Without being shown, the table's buttons would all report that they are not visible.
        table.show();
    }
    // Declared before the table, which takes its address: members are built in this order and
    // destroyed in reverse, so the model outlives the table.
    FilterRowModel model;
    FilterRowTable table;
    QCheckBox notBox{QStringLiteral("Not")};
    QLineEdit preview;
};

class TestFilterRowTable : public QObject
{
    Q_OBJECT

    SchemaCache m_schema;
    // Shared by the file tests and removed with the test object. Tests that reuse a file name
    // truncate the file first.
    QTemporaryDir m_dir;

    // Answers the next file dialog: picks the path (relative to the dialog's
    // folder) or cancels when path is empty. The returned text names what
    // the dialog showed wrong, if anything.
    static std::shared_ptr<QString> answerFileDialog(const QString &title, const QString &folder,
                                                     const QString &path, QString *proposed = nullptr)
    {
        // A value that posts its own copy again until a file dialog is open.
        struct Answer
        {
            // Shared between the caller and every copy the timer holds, so the caller can read the
            // outcome after the dialog has closed.
            std::shared_ptr<QString> problem;
            QString title, folder, path;
            // May be null when the caller does not need the proposed path. Otherwise it must stay
            // valid until the dialog has been answered.
            QString *proposed;
            void operator()() const
            {
                // Gives null while no modal widget is open, and also when the open one is not a
                // file dialog.
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialog) {
                    // Posts a copy because the timer drops the callable once it has run.
                    QTimer::singleShot(5, *this);
                    return;
                }
                // Finding a dialog removes the initial "no file dialog opened". From here on, an
                // empty text means that everything matched.
                problem->clear();
                if (dialog->windowTitle() != title)
                    *problem += " title " + dialog->windowTitle();
                if (dialog->nameFilters() != QStringList{"*.txt (*.txt)", "*.* (*)"})
                    *problem += " filters " + dialog->nameFilters().join(';');
                // A null folder skips this check, which is for callers that cannot know where the
                // dialog starts.
                if (!folder.isNull() && dialog->directory().absolutePath() != folder)
                    *problem += " folder " + dialog->directory().absolutePath();
                // Read before selectFile below replaces the dialog's own suggestion.
                if (proposed)
                    *proposed = dialog->selectedFiles().value(0);
                if (path.isEmpty()) {
                    dialog->reject();
                    return;
                }
                dialog->selectFile(path);
                // accept is protected in QFileDialog, so it is called by name through the
                // meta-object system.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        };
        // Stays in place if the dialog never appears, so the callers' check for an empty text
        // fails with this reason.
        auto problem = std::make_shared<QString>(QStringLiteral("no file dialog opened"));
        // Has to be scheduled before the dialog opens, since the opening call does not return
        // until the dialog is closed. The zero timer fires at the first turn of the event loop.
        QTimer::singleShot(0, Answer{problem, title, folder, path, proposed});
        return problem;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_schema.setSchema(LdapSchema::fromDefinitions(
            {"( 2.5.4.0 NAME 'objectClass' SYNTAX 1.3.6.1.4.1.1466.115.121.1.38 )",
             "( 2.5.4.3 NAME 'cn' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )",
             "( 2.5.4.4 NAME 'sn' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )"},
            {}));
        m_schema.buildSchemaMaps();
        QVERIFY(m_dir.isValid());
    }

    void firstRowAndLivePreview()
    {
        Host host(&m_schema);
        QTableWidget *table = host.table.table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->font().pointSize(), 11);
        QVERIFY(!table->showGrid());
        // The first row of a group has nothing before it to be joined to, so it has no join-word
        // box.
        QVERIFY(!host.table.comboAt(1, Col::JoinColumn));
        QComboBox *attribute = host.table.comboAt(1, Col::AttributeColumn);
        QVERIFY(attribute && attribute->isEditable());
        QCOMPARE(attribute->currentText(), QStringLiteral("objectClass"));
        // One entry for each of the three attribute types that initTestCase defines.
        QCOMPARE(attribute->count(), 3);
        QComboBox *condition = host.table.comboAt(1, Col::ConditionColumn);
        QVERIFY(condition && !condition->isEditable());
        QCOMPARE(condition->count(), 16);
        QCOMPARE(condition->currentText(), QStringLiteral("Begining With"));
        QToolButton *add = host.table.buttonAt(1, Col::AddColumn);
        QVERIFY(add->isVisible());
        QVERIFY(!add->icon().isNull());
        QVERIFY(!host.table.buttonAt(1, Col::RemoveColumn)->icon().isNull());
        // The narrow widths add up to more than the table; the "+" stays in view.
        const QRect addArea(add->mapTo(table->viewport(), QPoint()), add->size());
        // The button's area is mapped into viewport coordinates first, as its own position is
        // relative to its parent. Being visible is not enough, because a widget scrolled out of
        // view still counts as visible.
        QVERIFY(table->viewport()->rect().contains(addArea));
        QVERIFY(!host.table.buttonAt(1, Col::RemoveColumn)->isVisible());
        // Narrow: the join-word and remove columns take no width.
        QCOMPARE(table->columnWidth(Col::JoinColumn), 0);
        QCOMPARE(table->columnWidth(Col::RemoveColumn), 0);
        QVERIFY(table->columnWidth(Col::ConditionColumn) > table->columnWidth(Col::AttributeColumn));

        // Typing and choosing update the preview at once.
        attribute->lineEdit()->selectAll();
        // The text was selected just before, so the first key replaces "objectClass" and the field
        // ends up as "cn".
        QTest::keyClicks(attribute->lineEdit(), "cn");
        condition->setFocus();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(condition, Qt::Key_Down); // to "Equal To"
        // The value cell is a plain line edit, and typing there is the last of the three edits
        // that make up (cn=jo).
        QTest::keyClicks(qobject_cast<QLineEdit *>(host.table.cellWidget(1, Col::ValueColumn)), "jo");
        QCOMPARE(host.preview.text(), QStringLiteral("(cn=jo)"));
        host.notBox.setChecked(true);
        QCOMPARE(host.preview.text(), QStringLiteral("(!(cn=jo))"));
    }

    void addAndRemoveRows()
    {
        Host host(&m_schema);
        QTableWidget *table = host.table.table();
        QTest::mouseClick(host.table.buttonAt(1, Col::AddColumn), Qt::LeftButton);
        // Keeps the event loop running until the row appears, as the rows may be rebuilt after the
        // click has been handled.
        QTRY_COMPARE(table->rowCount(), 3);
        QComboBox *join = host.table.comboAt(2, Col::JoinColumn);
        QVERIFY(join);
        QCOMPARE(join->currentText(), QStringLiteral("And"));
        QVERIFY(host.table.buttonAt(2, Col::RemoveColumn)->isVisible());
        QVERIFY(table->columnWidth(Col::JoinColumn) > 0);
        QVERIFY(table->columnWidth(Col::RemoveColumn) > 0);
        // The new row starts with the same defaults as the first one, so the same condition
        // appears twice.
        QCOMPARE(host.preview.text(), QStringLiteral("(&(objectClass=*)(objectClass=*))"));

        // A third row; "Or" on one row is shown by every combo of the group.
        QTest::mouseClick(host.table.buttonAt(2, Col::AddColumn), Qt::LeftButton);
        QTRY_COMPARE(table->rowCount(), 4);
        // Fetched again, since the pointer from before belongs to another row and may not outlast
        // a rebuild.
        join = host.table.comboAt(3, Col::JoinColumn);
        join->setFocus();
        // One step down from "And" selects "Or".
        QTest::keyClick(join, Qt::Key_Down);
        QCOMPARE(host.table.comboAt(2, Col::JoinColumn)->currentText(), QStringLiteral("Or"));
        QCOMPARE(host.preview.text(), QStringLiteral("(|(objectClass=*)(objectClass=*)(objectClass=*))"));

        // Two presses before the rows are rebuilt remove one row, not two.
        QToolButton *remove = host.table.buttonAt(2, Col::RemoveColumn);
        // Both clicks go to the same button with no event loop turn between them, so the second
        // arrives while the old rows are still in place.
        QTest::mouseClick(remove, Qt::LeftButton);
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_COMPARE(table->rowCount(), 3);
        // The wait above ends as soon as three rows are seen. This pause gives a second, delayed
        // removal the time to show itself before the count is checked again.
        QTest::qWait(20);
        QCOMPARE(table->rowCount(), 3);
        // The blank row and two filter rows are left, so the table is still wide; the next removal
        // narrows it.
        QVERIFY(table->columnWidth(Col::JoinColumn) > 0);
        QTest::mouseClick(host.table.buttonAt(2, Col::RemoveColumn), Qt::LeftButton);
        QTRY_COMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnWidth(Col::JoinColumn), 0);
        QCOMPARE(host.preview.text(), QStringLiteral("(objectClass=*)"));
    }

    // With more rows than fit, the columns share what the scroll bar leaves.
    void scrolledRows()
    {
        Host host(&m_schema);
        QTableWidget *table = host.table.table();
        // Every new row goes directly below row 1. With the two initial rows that makes 14, more
        // than 300 pixels of height can show.
        for (int i = 0; i < 12; ++i)
            host.model.addRowBelow(1);
        QTRY_VERIFY(table->verticalScrollBar()->isVisible());
        int total = 0;
        for (int column = 0; column < FilterRowModel::ColumnCount; ++column)
            total += table->columnWidth(column);
        // The viewport is already narrower by the scroll bar. Widths computed from the full table
        // width would add up to more than this.
        QVERIFY2(total <= table->viewport()->width(), qPrintable(QString::number(total)));
        QVERIFY(table->columnWidth(Col::RemoveColumn) > 0);
    }

    void joins()
    {
        Host host(&m_schema);
        host.model.addJoin(true);
        QTableWidget *table = host.table.table();
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->columnWidth(Col::JoinColumn), 0); // a join leaves the layout
        // The header's cell holds a container with the box inside, so the box is looked up as a
        // child; comboAt is not used for it.
        QComboBox *topLevel = table->cellWidget(3, Col::ConditionColumn)->findChild<QComboBox *>();
        QVERIFY(topLevel);
        // Row 5 is the first filter row of the join and goes only with the join, so it offers no
        // remove button.
        QVERIFY(!host.table.buttonAt(5, Col::RemoveColumn)->isVisible());
        host.model.addJoin(false);
        topLevel->setFocus();
        QTest::keyClick(topLevel, Qt::Key_Down);
        // The second join takes rows 6 to 8 with its header at 7. The top-level word is one
        // setting, so choosing it in the first header changes the second one too.
        QCOMPARE(table->cellWidget(7, Col::ConditionColumn)->findChild<QComboBox *>()->currentText(),
                 QStringLiteral("Or"));
        QCOMPARE(host.preview.text(), QStringLiteral("(|(&(objectClass=*))(&(objectClass=*))(&))"));

        // In a header row the button that removes the join is in the value column. It takes the
        // join's four rows, 9 - 4 = 5, and leaves the other join and the word "Or".
        QTest::mouseClick(host.table.buttonAt(3, Col::ValueColumn), Qt::LeftButton);
        QTRY_COMPARE(table->rowCount(), 5);
        QCOMPARE(host.preview.text(), QStringLiteral("(|(&(objectClass=*))(&))"));
    }

    // Save and Open start at the stored location; Save stores what its
    // dialog returned, Open leaves it.
    void saveAndOpen()
    {
        Preferences preferences;
        // To begin with the stored location is a folder; after a save it is the full path of the
        // file.
        preferences.saveDialog = m_dir.path();
        Host host(&m_schema);
        // The condition is still "Begining With", so this value gives (objectClass=x*), the text
        // expected once the file is opened again.
        host.model.setValue(1, "x");
        const QString path = m_dir.filePath("ldapfilter.txt");
        QString proposed;
        auto problem = answerFileDialog("Save", m_dir.path(), "ldapfilter.txt", &proposed);
        QVERIFY(host.table.saveWithDialog(preferences, "ldapfilter.txt"));
        QVERIFY2(problem->isEmpty(), qPrintable(*problem));
        // The proposal combines the stored folder with the file name handed to saveWithDialog.
        QCOMPARE(proposed, path);
        QCOMPARE(preferences.saveDialog, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), host.model.serializeRows().toUtf8());
        file.close();

        Host other(&m_schema);
        // The stored location is a file path by now, yet the dialog is expected to start in the
        // folder that holds it.
        problem = answerFileDialog("Open", m_dir.path(), path);
        QVERIFY(other.table.openWithDialog(preferences));
        QVERIFY2(problem->isEmpty(), qPrintable(*problem));
        QCOMPARE(other.preview.text(), QStringLiteral("(objectClass=x*)"));
        QCOMPARE(other.table.table()->rowCount(), 2);
        // The other host had a single narrow row. Loading makes the table wide even though it
        // still has just two rows.
        QVERIFY(other.table.table()->columnWidth(Col::JoinColumn) > 0); // loaded rows are wide
        QCOMPARE(preferences.saveDialog, path);

        // Cancelling Save forgets the location and writes nothing.
        problem = answerFileDialog("Save", m_dir.path(), QString());
        // Cancelling returns false, as a failed save does, but it also empties the stored
        // location.
        QVERIFY(!host.table.saveWithDialog(preferences, "ldapfilter.txt"));
        QVERIFY2(problem->isEmpty(), qPrintable(*problem));
        QCOMPARE(preferences.saveDialog, QString());
        // With no stored location the starting folder depends on the system, so the null folder
        // leaves it unchecked.
        problem = answerFileDialog("Open", QString(), QString());
        QVERIFY(!other.table.openWithDialog(preferences));
        QVERIFY2(problem->isEmpty(), qPrintable(*problem));
        // A cancelled Open keeps the rows loaded before.
        QCOMPARE(other.preview.text(), QStringLiteral("(objectClass=x*)"));
    }

    // A file that does not read, or is too large, is told in the real
    // message box over the table, and the rows stay as they were; so is a
    // Save that fails.
    void filesThatDoNotReadChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // The first two lines are valid, so a load that applied lines one by one would replace the
        // rows before failing on the third.
        QTest::newRow("bad line") << QByteArray("Empty\n#42#42cn#42#42Equal To#42#42a#42#42add#42sub\nnot a row\n")
                                  << "line 3: not a filter row";
        // 20,000 joins: 160 kB, beyond the lines a filter may have.
        QTest::newRow("20,000 joins") << QByteArray("AndJoin\n").repeated(20000) << "20000 lines";
        // One byte above the limit is enough to be refused, and the message is about the size, not
        // the content.
        QTest::newRow("too large") << QByteArray(FilterRowModel::MaxFileBytes + 1, '#') << "is larger than";
    }
    void filesThatDoNotReadChangeNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Preferences preferences;
        preferences.saveDialog = m_dir.path();
        Host host(&m_schema);
        // A value and an extra row that differ from the defaults, so a reset to the first row
        // could not pass for unchanged rows.
        host.model.setValue(1, "kept");
        QTest::mouseClick(host.table.buttonAt(1, Col::AddColumn), Qt::LeftButton);
        QTRY_COMPARE(host.table.table()->rowCount(), 3);
        const QString rows = host.model.serializeRows();
        const QString preview = host.preview.text();

        const QString path = m_dir.filePath(QStringLiteral("unread.txt"));
        QFile file(path);
        // The same file name is used for each data row, so the content of the previous one is cut
        // off.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QString title;
        QString text;
        // Started before the dialog opens: the message box is modal too, and openWithDialog does
        // not return until it has been closed.
        QTimer *poll = closeMessageBoxWhenShown(this, &title, &text);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
        auto problem = answerFileDialog("Open", m_dir.path(), path);
        QVERIFY(!host.table.openWithDialog(preferences));
        // The poll is no longer needed once the call has returned. Left running, it could close a
        // box that belongs to a later test.
        poll->stop();
        poll->deleteLater();
        QVERIFY2(problem->isEmpty(), qPrintable(*problem));
        QCOMPARE(title, QStringLiteral("Open"));
        // The box must name the file as well as the reason, so the user can tell which file was
        // refused.
        QVERIFY2(text.contains(path) && text.contains(reason), qPrintable(text));
        QCOMPARE(host.model.serializeRows(), rows);
        QCOMPARE(host.preview.text(), preview);
        QCOMPARE(host.table.table()->rowCount(), 3);
        // The cell is checked besides the model, because the table could have been rebuilt or
        // emptied although the model's rows stayed.
        QCOMPARE(qobject_cast<QLineEdit *>(host.table.cellWidget(1, Col::ValueColumn))->text(), QStringLiteral("kept"));
    }

    void failedSaveSaysSo()
    {
        Preferences preferences;
        preferences.saveDialog = m_dir.path();
        Host host(&m_schema);
        const QString plain = m_dir.filePath(QStringLiteral("plain.txt"));
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Nothing is written; the empty file only has to exist under this name.
        file.close();
        QString text;
        // The title is not looked at here, so null is passed in its place.
        QTimer *poll = closeMessageBoxWhenShown(this, nullptr, &text);
        // A folder that is a plain file cannot hold the file, whoever runs this.
        const QString path = plain + QStringLiteral("/ldapfilter.txt");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot write "));
        auto problem = answerFileDialog("Save", m_dir.path(), path);
        QVERIFY(!host.table.saveWithDialog(preferences, "ldapfilter.txt"));
        poll->stop();
        poll->deleteLater();
        QVERIFY2(problem->isEmpty(), qPrintable(*problem));
        // The path in the message is the one picked in the dialog, not the location stored in the
        // preferences.
        QVERIFY2(text.startsWith(QStringLiteral("Cannot write ") + path), qPrintable(text));
    }
};

// Widgets need a full QApplication, so this test uses the GUI main and not the one without it.
QTEST_MAIN(TestFilterRowTable)
#include "tst_FilterRowTable.moc"
